// The desktop transport of WebRequest: libcurl's multi interface, moved forward by Poll.
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>

namespace engine {
namespace {

// An answer larger than this is cut off as an error instead of growing without bound.
constexpr size_t kMaxResponseBytes = 32u * 1024u * 1024u;

size_t AppendBody(char* data, size_t size, size_t count, void* userData)
{
    auto* body = static_cast<std::string*>(userData);
    const size_t bytes = size * count;
    if (body->size() + bytes > kMaxResponseBytes) return 0;  // curl reports a write error
    body->append(data, bytes);
    return bytes;
}

void EnsureCurlReady()
{
    static const bool isReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!isReady) Log::Error("WebRequest: libcurl failed to initialise");
}

}  // namespace

void WebRequestManager::OpenTransport()
{
    EnsureCurlReady();
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("WebRequest: could not create the transfer set");
}

void WebRequestManager::CloseTransport()
{
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
}

bool WebRequestManager::StartTransfer(WebRequest& request, std::string& error)
{
    if (!multi_) {
        error = "no transfer set";
        return false;
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        error = "could not create the transfer";
        return false;
    }
    request.easy_ = easy;

    request.errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is never followed: the request's headers carry the game's key, signature, device
    // id and access token, and would go to wherever the answer points.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request.errorBuffer_.data());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request.responseBody_);
    const long timeoutMs = std::max(1L, static_cast<long>(std::min(request.timeoutSeconds_, 24.0f * 3600.0f) * 1000.0f));
    const long connectMs = std::min(timeoutMs, static_cast<long>(WebRequest::kConnectTimeoutSeconds * 1000.0f));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);

    const bool hasBody = request.method_ != WebMethod::Get;
    switch (request.method_) {
    case WebMethod::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case WebMethod::Post:
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        break;
    case WebMethod::Put:
    case WebMethod::Delete:
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, WebMethodName(request.method_));
        break;
    }
    if (hasBody) {
        // The body string lives in the request until it is done; curl reads it in place.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body_.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body_.size()));
    }

    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : request.headers_) {
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* extended = curl_slist_append(headerList, line.c_str());
        if (!extended) {
            curl_slist_free_all(headerList);
            error = "out of memory for headers";
            return false;
        }
        headerList = extended;
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    if (hasBody) headerList = curl_slist_append(headerList, "Expect:");
    request.headerList_ = headerList;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        error = "could not start the transfer";
        return false;
    }
    return true;
}

void WebRequestManager::PollTransfers(int waitMs)
{
    if (!multi_) return;
    CURLM* multi = static_cast<CURLM*>(multi_);
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    if (waitMs > 0 && stillRunning > 0) {
        // Returns at the first socket event or curl's own next deadline, whichever comes first.
        curl_multi_poll(multi, nullptr, 0, waitMs, nullptr);
        curl_multi_perform(multi, &stillRunning);
    }

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        auto* request = static_cast<WebRequest*>(owner);
        if (!request) continue;

        const CURLcode result = message->data.result;
        long status = 0;
        curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        std::string error;
        if (result != CURLE_OK) {
            const char* detail = request->errorBuffer_.c_str();
            error = *detail ? std::string(detail) : std::string(curl_easy_strerror(result));
        } else if (status < 200 || status >= 300) {
            error = fmt::format("HTTP {}", status);
            if (status >= 300 && status < 400) {
                Log::Warning("WebRequest: {} {} answered a redirect (HTTP {}); not followed", WebMethodName(request->method_),
                             request->url_, status);
            }
        }
        Complete(*request, status, std::move(error));
    }
}

void WebRequestManager::ReleaseTransfer(WebRequest& request)
{
    if (request.easy_) {
        CURL* easy = static_cast<CURL*>(request.easy_);
        if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
        curl_easy_cleanup(easy);
        request.easy_ = nullptr;
    }
    if (request.headerList_) {
        curl_slist_free_all(static_cast<curl_slist*>(request.headerList_));
        request.headerList_ = nullptr;
    }
}

}  // namespace engine
