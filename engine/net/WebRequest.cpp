#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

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

WebRequestManager::WebRequestManager() { OpenTransport(); }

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
    CloseTransport();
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
    request.responseBody_.clear();
    std::string error;
    if (!StartTransfer(request, error)) {
        Detach(request);
        return fail(std::move(error));
    }
    running_.push_back(&request);
    return true;
}

void WebRequestManager::Poll()
{
    if (isPolling_) return;
    isPolling_ = true;
    PollTransfers();
    RunCompletions();
    isPolling_ = false;
}

void WebRequestManager::Complete(WebRequest& request, long status, std::string error)
{
    Detach(request);
    request.Finish(status, std::move(error));
    completed_.push_back(&request);
}

void WebRequestManager::RunCompletions()
{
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
    ReleaseTransfer(request);
}

}  // namespace engine
