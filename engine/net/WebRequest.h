#pragma once
// HTTP requests for the game, polled once a frame on the main thread: no threads, and no blocking
// unless the poll asks for a wait.
// The transport is chosen by the build: libcurl's multi interface on the desktop
// (WebTransportCurl.cpp), the browser's fetch in the web build (WebTransportFetch.cpp). The caller owns each WebRequest; the
// manager only runs it.
//
//   auto request = std::make_unique<engine::WebRequest>(engine::WebMethod::Post, url);
//   request->SetBody(json);
//   request->AddHeader("Content-Type", "application/json");
//   request->OnComplete([](engine::WebRequest& done) { ... });   // may destroy `done`
//   manager.Send(*request);
//   ... every frame: manager.Poll();  ... later request->IsDone()
//
// Destroying a request that is still running cancels it. A cancelled request never runs its
// completion callback. No request waits without bound: each has a total time-out (its own or
// kDefaultTimeoutSeconds) and a connect time-out, and running out of either is a transport error.
// The desktop transport follows no redirect: a 3xx answer is a failure ("HTTP 302") with one log
// line, so the request's headers never travel to the place it names.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class WebRequestManager;
struct WebTransportFetchCallbacks;

enum class WebMethod { Get, Post, Put, Delete };

const char* WebMethodName(WebMethod method);

class WebRequest {
public:
    using Completion = std::function<void(WebRequest&)>;

    // The whole exchange, for requests that set no time-out of their own.
    static constexpr float kDefaultTimeoutSeconds = 30.0f;
    // Reaching the server; a shorter total time-out also shortens this.
    static constexpr float kConnectTimeoutSeconds = 10.0f;

    WebRequest(WebMethod method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Set up before Send; changes after Send have no effect on the request in flight.
    void SetBody(std::string utf8Body) { body_ = std::move(utf8Body); }
    // Headers are sent in the order they are added.
    void AddHeader(std::string name, std::string value);
    // The whole exchange, from Send to the last byte of the answer. 0 or less (or not a number):
    // kDefaultTimeoutSeconds.
    void SetTimeoutSeconds(float seconds) { timeoutSeconds_ = seconds > 0.0f ? seconds : kDefaultTimeoutSeconds; }
    void OnComplete(Completion completion) { completion_ = std::move(completion); }

    // Stops a request in flight; it becomes done with the error "Request cancelled".
    void Cancel();

    WebMethod Method() const { return method_; }
    const std::string& Url() const { return url_; }
    const std::string& RequestBody() const { return body_; }
    const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
    float TimeoutSeconds() const { return timeoutSeconds_; }

    bool IsSent() const { return isSent_; }
    bool IsDone() const { return isDone_; }
    // Done, the transport delivered an answer, and its status is 2xx.
    bool Succeeded() const { return isDone_ && error_.empty(); }
    // The HTTP status of the answer; 0 when no answer arrived.
    long Status() const { return status_; }
    // The answer body as received (also for error statuses).
    const std::string& Body() const { return responseBody_; }
    // Empty on success; otherwise the transport's text ("Couldn't connect to server", a time-out)
    // or "HTTP <status>" for an answer with an error status.
    const std::string& Error() const { return error_; }

private:
    friend class WebRequestManager;
    friend struct WebTransportFetchCallbacks;

    void Finish(long status, std::string error);

    WebMethod method_ = WebMethod::Get;
    std::string url_;
    std::string body_;
    std::vector<std::pair<std::string, std::string>> headers_;
    float timeoutSeconds_ = kDefaultTimeoutSeconds;
    Completion completion_;

    WebRequestManager* manager_ = nullptr;
    void* easy_ = nullptr;        // the transport's transfer (CURL*, emscripten_fetch_t*)
    void* headerList_ = nullptr;  // the transport's header list while in flight
    std::string errorBuffer_;     // the transport's error text while in flight
    std::string responseBody_;
    std::string error_;
    long status_ = 0;
    bool isSent_ = false;
    bool isDone_ = false;
};

// Runs the requests in flight. One per app, polled from the frame loop.
class WebRequestManager {
public:
    WebRequestManager();
    ~WebRequestManager();
    WebRequestManager(const WebRequestManager&) = delete;
    WebRequestManager& operator=(const WebRequestManager&) = delete;

    // Starts the request. Returns false (and the request is done with an error, its completion
    // run on the next Poll) when it cannot be started; a request is sent at most once.
    bool Send(WebRequest& request);

    // Moves every request forward and runs the completions of those that finished, in the order
    // they finished. With waitMs > 0 and requests in flight, it first waits up to that long (real
    // time) for one of them to make progress; otherwise it never blocks. A loop whose frames take
    // no real time (headless runs) passes its frame step, so that its clock cannot run ahead of
    // the network: without it, a 10 ms answer costs hundreds of frames.
    void Poll(int waitMs = 0);

    // Requests sent and not yet completed (cancelled ones excluded).
    int InFlight() const { return static_cast<int>(running_.size()); }

private:
    friend class WebRequest;
    friend struct WebTransportFetchCallbacks;

    void Forget(WebRequest& request);
    // Takes the request off the running list and releases its transfer.
    void Detach(WebRequest& request);
    void RunCompletions();

    // The transport's half, one implementation per build.
    void OpenTransport();
    void CloseTransport();
    // Starts the transfer; false with `error` when it cannot.
    bool StartTransfer(WebRequest& request, std::string& error);
    // Moves the transfers forward, waiting up to waitMs for progress where the transport can;
    // each finished one is detached, finished and queued in completed_.
    void PollTransfers(int waitMs);
    void ReleaseTransfer(WebRequest& request);
    void Complete(WebRequest& request, long status, std::string error);

    void* multi_ = nullptr;  // the transport's shared state (CURLM* on the desktop)
    std::vector<WebRequest*> running_;
    // Finished, completion not yet run; an entry becomes null when its request is forgotten.
    std::vector<WebRequest*> completed_;
    std::vector<WebRequest*> dispatching_;
    bool isPolling_ = false;
};

}  // namespace engine
