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

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

void EnsureCurlReady()
{
    static const bool isReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!isReady) Log::Error("WebRequest: libcurl failed to initialise");
}

}  // namespace

const char* WebMethodName(WebMethod method)
{
    switch (method) {
    case WebMethod::Get:
        return "GET";
    case WebMethod::Post:
        return "POST";
    case WebMethod::Put:
        return "PUT";
    case WebMethod::Delete:
        return "DELETE";
    }
    return "?";
}

WebRequest::WebRequest(WebMethod method, std::string url) : method_(method), url_(std::move(url)) {}

WebRequest::~WebRequest()
{
    if (manager_) manager_->Forget(*this);
}

void WebRequest::AddHeader(std::string name, std::string value) { headers_.emplace_back(std::move(name), std::move(value)); }

void WebRequest::Cancel()
{
    if (isDone_) {
        // Finished but its completion not yet run: it will not run now.
        if (manager_) manager_->Forget(*this);
        return;
    }
    if (manager_) manager_->Forget(*this);
    Finish(0, "Request cancelled");
}

void WebRequest::Finish(long status, std::string error)
{
    status_ = status;
    error_ = std::move(error);
    isDone_ = true;
}

WebRequestManager::WebRequestManager()
{
    EnsureCurlReady();
    multi_ = curl_multi_init();
    if (!multi_) Log::Error("WebRequest: could not create the transfer set");
}

WebRequestManager::~WebRequestManager()
{
    while (!running_.empty()) {
        WebRequest* request = running_.back();
        Detach(*request);
        request->manager_ = nullptr;
        request->Finish(0, "Request cancelled");
    }
    for (WebRequest* request : completed_) {
        if (request) request->manager_ = nullptr;
    }
    for (WebRequest* request : dispatching_) {
        if (request) request->manager_ = nullptr;
    }
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

bool WebRequestManager::Send(WebRequest& request)
{
    if (request.isSent_ || request.isDone_) {
        Log::Warning("WebRequest: {} {} was already sent", WebMethodName(request.method_), request.url_);
        return false;
    }
    request.isSent_ = true;
    request.manager_ = this;

    const auto fail = [&](std::string error) {
        Log::Error("WebRequest: {} {} not sent: {}", WebMethodName(request.method_), request.url_, error);
        request.Finish(0, std::move(error));
        completed_.push_back(&request);
        return false;
    };

    // A line break in a header would let one header smuggle in others.
    for (const auto& [name, value] : request.headers_) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value)) return fail("invalid header");
    }
    if (!multi_) return fail("no transfer set");
    CURL* easy = curl_easy_init();
    if (!easy) return fail("could not create the transfer");
    request.easy_ = easy;

    request.errorBuffer_.assign(CURL_ERROR_SIZE, '\0');
    request.responseBody_.clear();
    curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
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
            return fail("out of memory for headers");
        }
        headerList = extended;
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    if (hasBody) headerList = curl_slist_append(headerList, "Expect:");
    request.headerList_ = headerList;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        Detach(request);
        return fail("could not start the transfer");
    }
    running_.push_back(&request);
    return true;
}

void WebRequestManager::Poll(int waitMs)
{
    if (isPolling_ || !multi_) return;
    isPolling_ = true;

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
        }
        Detach(*request);
        request->Finish(status, std::move(error));
        completed_.push_back(request);
    }

    // Completions may destroy their own request or others, or send new ones: run them from a
    // list that Forget can clear entries of while we walk it.
    dispatching_.swap(completed_);
    for (size_t i = 0; i < dispatching_.size(); ++i) {
        WebRequest* request = std::exchange(dispatching_[i], nullptr);
        if (!request) continue;
        request->manager_ = nullptr;
        WebRequest::Completion completion = std::move(request->completion_);
        request->completion_ = nullptr;
        if (completion) completion(*request);
    }
    dispatching_.clear();
    isPolling_ = false;
}

void WebRequestManager::Forget(WebRequest& request)
{
    Detach(request);
    std::replace(completed_.begin(), completed_.end(), &request, static_cast<WebRequest*>(nullptr));
    std::replace(dispatching_.begin(), dispatching_.end(), &request, static_cast<WebRequest*>(nullptr));
    request.manager_ = nullptr;
}

void WebRequestManager::Detach(WebRequest& request)
{
    running_.erase(std::remove(running_.begin(), running_.end(), &request), running_.end());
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
