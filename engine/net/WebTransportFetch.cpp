// The web build's transport of WebRequest: the browser's fetch through emscripten_fetch. The
// browser runs the transfer; its callbacks arrive on the main thread between frames and queue
// the request, whose completion then runs from the next Poll like on the desktop.
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"

#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr size_t kMaxResponseBytes = 32u * 1024u * 1024u;

// The request a fetch belongs to; null once the request let go of it.
WebRequest* OwnerOf(emscripten_fetch_t* fetch) { return static_cast<WebRequest*>(fetch->userData); }

}  // namespace

struct WebTransportFetchCallbacks {
    static void OnSuccess(emscripten_fetch_t* fetch) { Finished(fetch, true); }
    static void OnError(emscripten_fetch_t* fetch) { Finished(fetch, false); }

    static void Finished(emscripten_fetch_t* fetch, bool isSuccess)
    {
        WebRequest* request = OwnerOf(fetch);
        if (!request || !request->manager_) return;
        long status = fetch->status;
        std::string error;
        if (fetch->numBytes > kMaxResponseBytes) {
            error = "answer too large";
        } else {
            request->responseBody_.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
            // A transfer that reached no server (a refused connection, no network, a CORS
            // refusal, a time-out) has status 0, or no answer headers: emscripten reports some
            // of those as HTTP 404 all the same.
            const bool answered = status != 0 && emscripten_fetch_get_response_headers_length(fetch) > 0;
            if (!isSuccess && !answered) {
                error = "Couldn't connect to server";
                status = 0;
                request->responseBody_.clear();
            } else if (status < 200 || status >= 300) {
                error = fmt::format("HTTP {}", status);
            }
        }
        request->manager_->Complete(*request, status, std::move(error));
    }
};

void WebRequestManager::OpenTransport() {}

void WebRequestManager::CloseTransport() {}

bool WebRequestManager::StartTransfer(WebRequest& request, std::string& error)
{
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, WebMethodName(request.method_), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.userData = &request;
    attr.onsuccess = WebTransportFetchCallbacks::OnSuccess;
    attr.onerror = WebTransportFetchCallbacks::OnError;
    if (request.timeoutSeconds_ > 0.0f) {
        attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0f, request.timeoutSeconds_ * 1000.0f));
    }
    if (request.method_ != WebMethod::Get) {
        // The body string lives in the request until it is done; the browser copies it on send.
        attr.requestData = request.body_.data();
        attr.requestDataSize = request.body_.size();
    }
    // emscripten_fetch takes the headers as a null-terminated list of name, value pointers; the
    // strings stay in the request's header list until the transfer is released.
    auto* pointers = new std::vector<const char*>();
    for (const auto& [name, value] : request.headers_) {
        pointers->push_back(name.c_str());
        pointers->push_back(value.c_str());
    }
    pointers->push_back(nullptr);
    request.headerList_ = pointers;
    attr.requestHeaders = pointers->data();

    emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url_.c_str());
    if (!fetch) {
        error = "could not start the transfer";
        return false;
    }
    request.easy_ = fetch;
    return true;
}

// The browser moves fetches on between frames; the page cannot block, so there is nothing to wait for.
void WebRequestManager::PollTransfers(int) {}

void WebRequestManager::ReleaseTransfer(WebRequest& request)
{
    if (request.easy_) {
        auto* fetch = static_cast<emscripten_fetch_t*>(request.easy_);
        request.easy_ = nullptr;
        // Closing a fetch in flight aborts it and calls its error callback at once: let go first.
        fetch->userData = nullptr;
        emscripten_fetch_close(fetch);
    }
    delete static_cast<std::vector<const char*>*>(request.headerList_);
    request.headerList_ = nullptr;
}

}  // namespace engine
