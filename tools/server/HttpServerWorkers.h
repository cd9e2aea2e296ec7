#pragma once
// The worker pool behind HttpServer's I/O thread: whole requests in, whole answers out. A
// handler that throws (out of memory included) or makes an answer over the cap gets its
// request a 500 through the refusal callback; when not even that can be made the job comes
// back marked lost. The queues link the jobs themselves, so handing work over never allocates.
#include "tools/server/HttpServer.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

// Answers up to this size always go out, whatever the budget of waiting answers: they cost
// little, and refusing them would refuse everyone once slow readers have filled the budget.
constexpr size_t kSmallAnswerBytes = 64 * 1024;

// The status line and header lines of an answer; its body goes out after them as it is.
std::string HeadOf(const HttpResponse& response, bool keepAlive);
// The answer to a refused request, through the server's refusal callback; a 503 tells when to
// come back. May throw.
HttpResponse RefusalResponse(const HttpServer::RefusalAnswer& refusalAnswer, const HttpLimits& limits,
                             const HttpRefusal& refusal);

class HttpServerWorkers {
public:
    // One request on its way to a worker and back with its answer.
    struct Job {
        uint64_t id = 0;  // the connection's
        HttpRequest request;
        bool keepAlive = true;
        bool isHead = false;
        std::string head;
        std::string body;
        bool isLost = false;  // not even a refusal could be made for it
        Job* next = nullptr;
    };

    // First-in first-out through the jobs' own links.
    class JobQueue {
    public:
        JobQueue() = default;
        ~JobQueue();
        JobQueue(const JobQueue&) = delete;
        JobQueue& operator=(const JobQueue&) = delete;
        void Push(std::unique_ptr<Job> job) noexcept;
        std::unique_ptr<Job> Pop() noexcept;
        bool IsEmpty() const { return first_ == nullptr; }
        void Swap(JobQueue& other) noexcept;

    private:
        Job* first_ = nullptr;
        Job* last_ = nullptr;
    };

    // Each finished job is announced by writing to `wakeFd` (an eventfd).
    HttpServerWorkers(const HttpLimits& limits, const HttpServer::Handler& handler,
                      const HttpServer::RefusalAnswer& refusalAnswer, int wakeFd);
    ~HttpServerWorkers();
    HttpServerWorkers(const HttpServerWorkers&) = delete;
    HttpServerWorkers& operator=(const HttpServerWorkers&) = delete;

    // False when the threads could not be started (none then runs).
    bool Start();
    // Lets the running jobs finish and joins the threads; jobs not started are dropped.
    void Stop() noexcept;
    void Submit(std::unique_ptr<Job> job) noexcept;
    // Moves the finished jobs into `ready`, in the order they finished.
    void TakeDone(JobQueue& ready) noexcept;

private:
    void Work() noexcept;
    void Answer(Job& job) noexcept;
    void AnswerRefused(Job& job, int status, const char* reason) noexcept;

    const HttpLimits& limits_;
    const HttpServer::Handler& handler_;
    const HttpServer::RefusalAnswer& refusalAnswer_;
    const int wakeFd_;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    JobQueue jobs_;
    JobQueue done_;
    bool isStopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server
