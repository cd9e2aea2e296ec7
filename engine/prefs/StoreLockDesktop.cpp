/*
 * Takes a non-blocking exclusive flock on a file in the data directory. The open descriptor passes
 * to the returned StoreLock, whose destructor closes it and so lets the lock go.
 */
#include "engine/prefs/StoreLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string& dataDir, Result& result, std::string& error)
{
    std::error_code failure;
    // A directory that cannot be made is not reported here: the open below then fails and supplies
    // the error.
    std::filesystem::create_directories(dataDir, failure);
    const std::string file = (std::filesystem::path(dataDir) / kFileName).string();
    // Close-on-exec: a helper the game starts (the browser opener) must not inherit the lock.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        result = Result::Failed;
        error = file + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close() may overwrite errno, which both lines below depend on.
        const int code = errno;
        ::close(fd);
        result = code == EWOULDBLOCK ? Result::InUse : Result::Failed;
        error = file + ": " + std::strerror(code);
        return nullptr;
    }
    result = Result::Taken;
    return std::unique_ptr<StoreLock>(new StoreLock(fd));
}

StoreLock::~StoreLock()
{
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
