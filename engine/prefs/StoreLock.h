#pragma once
// One game per data directory: an exclusive advisory lock on a file beside the store, held for
// the life of the object. The system drops it when the process ends, however it ends, so a
// killed game never leaves it behind. Readers of the store (tools, tests) take no lock and are
// not held up by it. In the browser one origin runs one game: there the lock is always taken
// and nothing is locked (StoreLockWeb.cpp).
#include <memory>
#include <string>

namespace engine {

class StoreLock {
public:
    static constexpr const char* kFileName = "prefs.lock";

    enum class Result {
        Taken,   // this process holds the directory
        InUse,   // another process holds it
        Failed,  // the lock file could not be made or locked; `error` says why
    };

    // Creates the directory when needed. The lock is the returned object's (nothing unless Taken).
    static std::unique_ptr<StoreLock> Acquire(const std::string& dataDir, Result& result, std::string& error);

    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace engine
