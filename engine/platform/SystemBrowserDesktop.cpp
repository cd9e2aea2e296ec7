/*
 * Starts one xdg-open process per address and remembers its pid, so that a later call can collect
 * its exit status without blocking the game.
 */
#include "engine/platform/SystemBrowser.h"

#include "engine/core/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace engine {
namespace {

std::vector<pid_t>& Children()
{
    static std::vector<pid_t> children;
    return children;
}

}  // namespace

bool OpenInSystemBrowser(const std::string& url)
{
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Error("OpenURL: xdg-open could not be started (error {})", rc);
        return false;
    }
    Children().push_back(pid);
    return true;
}

void ReapSystemBrowsers()
{
    std::erase_if(Children(), [](pid_t pid) {
        int status = 0;
        // With WNOHANG, 0 means still running and keeps the pid; a collected child or an error
        // (-1) removes it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

}  // namespace engine
