/*
 * Runs request handlers on a pool of threads and turns their results into HTTP/1.1 answers. A job
 * enters jobs_ through Submit, one thread pops it in Work and answers it, then it waits in done_
 * until TakeDone collects it. One mutex guards both queues and isStopping_, but it is not held
 * while the handler runs, so handlers can run at the same time. Stop must join the threads before
 * the queues go away, which the destructor ensures.
 */
#include "tools/server/HttpServerWorkers.h"

#include <unistd.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace server {
namespace {

const char* Reason(int status)
{
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// A request's buffers, given back as soon as its handler is done with them; the request line stays.
void ReleaseBody(HttpRequest& request) noexcept
{
    // Swapping with a temporary frees the memory at once, where clear() could keep the capacity.
    // Method and path are left because AnswerRefused still reads them.
    std::string().swap(request.body);
    std::vector<std::pair<std::string, std::string>>().swap(request.headers);
}

}  // namespace

std::string HeadOf(const HttpResponse& response, bool keepAlive)
{
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    if (!response.contentType.empty()) out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    // A 204 answer has no body and no length line. An answer to HEAD keeps the length of the body
    // it leaves out.
    if (response.status != 204) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out;
}

HttpResponse RefusalResponse(const HttpServer::RefusalAnswer& refusalAnswer, const HttpLimits& limits, const HttpRefusal& refusal)
{
    HttpResponse response = refusalAnswer ? refusalAnswer(refusal) : HttpResponse{};
    // Set after the callback has run, so the callback shapes the answer but cannot change its
    // status.
    response.status = refusal.status;
    if (refusal.status == 503) response.headers.emplace_back("Retry-After", std::to_string(limits.retryAfterSeconds));
    return response;
}

HttpServerWorkers::JobQueue::~JobQueue()
{
    while (Pop()) {
    }
}

void HttpServerWorkers::JobQueue::Push(std::unique_ptr<Job> job) noexcept
{
    // From here the queue's raw links own the job, until Pop wraps it again or the destructor
    // drains it.
    Job* const raw = job.release();
    raw->next = nullptr;
    if (last_) {
        last_->next = raw;
    } else {
        first_ = raw;
    }
    last_ = raw;
}

std::unique_ptr<HttpServerWorkers::Job> HttpServerWorkers::JobQueue::Pop() noexcept
{
    if (!first_) return nullptr;
    std::unique_ptr<Job> job(first_);
    first_ = job->next;
    // Without this, the next Push would write through a pointer to a job already handed out.
    if (!first_) last_ = nullptr;
    job->next = nullptr;
    return job;
}

void HttpServerWorkers::JobQueue::Swap(JobQueue& other) noexcept
{
    std::swap(first_, other.first_);
    std::swap(last_, other.last_);
}

HttpServerWorkers::HttpServerWorkers(const HttpLimits& limits, const HttpServer::Handler& handler,
                                     const HttpServer::RefusalAnswer& refusalAnswer, int wakeFd)
    : limits_(limits), handler_(handler), refusalAnswer_(refusalAnswer), wakeFd_(wakeFd)
{
}

HttpServerWorkers::~HttpServerWorkers() { Stop(); }

bool HttpServerWorkers::Start()
{
    const int count = std::max(1, limits_.workerThreads);
    try {
        threads_.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
    } catch (...) {
        // Joins the threads that did start; destroying a joinable std::thread would end the
        // process.
        Stop();
        return false;
    }
    return true;
}

void HttpServerWorkers::Stop() noexcept
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing the condition and falling asleep
        // cannot miss the wake-up.
        isStopping_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    // Lets the destructor call Stop again with nothing left to join. isStopping_ stays set, so a
    // stopped pool cannot be started again.
    threads_.clear();
}

void HttpServerWorkers::Submit(std::unique_ptr<Job> job) noexcept
{
    {
        std::lock_guard lock(mutex_);
        jobs_.Push(std::move(job));
    }
    jobReady_.notify_one();
}

void HttpServerWorkers::TakeDone(JobQueue& ready) noexcept
{
    std::lock_guard lock(mutex_);
    // Whatever `ready` held lands in done_, so callers should pass an empty queue.
    ready.Swap(done_);
}

void HttpServerWorkers::Work() noexcept
{
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return isStopping_ || !jobs_.IsEmpty(); });
            if (isStopping_) return;
            job = jobs_.Pop();
        }
        Answer(*job);
        {
            std::lock_guard lock(mutex_);
            // Queued before the write below, so whoever wakes on wakeFd_ finds the job. Eventfd
            // writes add up, so one wake-up may stand for several jobs.
            done_.Push(std::move(job));
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof(one));
    }
}

void HttpServerWorkers::Answer(Job& job) noexcept
{
    try {
        HttpResponse response;
        handler_(job.request, response);
        ReleaseBody(job.request);
        if (response.body.size() > limits_.maxAnswerBytes) {
            std::string().swap(response.body);
            return AnswerRefused(job, 500, "answer too large");
        }
        // Must come before the body is moved away, since the length line is taken from it.
        job.head = HeadOf(response, job.keepAlive);
        if (!job.isHead) job.body = std::move(response.body);
        // A body grown by appending holds up to twice its size; a waiting answer keeps only its size.
        if (job.body.capacity() > kSmallAnswerBytes && job.body.capacity() - job.body.size() > job.body.size() / 8) {
            // With 100000 bytes in a capacity of 200000, the spare 100000 exceeds an eighth
            // (12500) and is given back; a capacity of 110000 would be kept.
            job.body.shrink_to_fit();
        }
    } catch (const std::bad_alloc&) {
        ReleaseBody(job.request);
        AnswerRefused(job, 500, "out of memory");
    } catch (const std::exception& error) {
        ReleaseBody(job.request);
        AnswerRefused(job, 500, error.what());
    } catch (...) {
        ReleaseBody(job.request);
        AnswerRefused(job, 500, "unknown failure");
    }
}

void HttpServerWorkers::AnswerRefused(Job& job, int status, const char* reason) noexcept
{
    try {
        // A failure late in Answer may have left part of an answer here.
        std::string().swap(job.head);
        std::string().swap(job.body);
        HttpResponse response =
            RefusalResponse(refusalAnswer_, limits_, HttpRefusal{status, reason, job.request.method, job.request.path});
        job.head = HeadOf(response, job.keepAlive);
        if (!job.isHead) job.body = std::move(response.body);
    } catch (...) {
        std::string().swap(job.head);
        std::string().swap(job.body);
        job.isLost = true;
    }
}

}  // namespace server
