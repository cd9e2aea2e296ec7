#pragma once
// A production-shaped deployment on loopback: one PostgreSQL cluster (scripts/pg.sh), several
// shelftown-server processes on it, and haproxy in front (round robin, health checks, retries on
// another instance when one cannot be reached). Instances can be killed and started again on
// their port; the database can be restarted. Everything is removed when the cluster ends.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace scaletest {

class ServerCluster {
public:
    ServerCluster();
    ~ServerCluster();
    ServerCluster(const ServerCluster&) = delete;
    ServerCluster& operator=(const ServerCluster&) = delete;

    // Empty when the parts are there, else why the test cannot run here (haproxy, PostgreSQL).
    static std::string Missing();

    // Starts the database, `instances` servers and the proxy; false (with `error`) on failure.
    bool Start(int instances, int workersPerInstance, std::string& error);

    int ProxyPort() const { return proxyPort_; }
    int InstancePort(int index) const { return instances_[static_cast<size_t>(index)].port; }
    int InstanceCount() const { return static_cast<int>(instances_.size()); }

    // SIGKILL, as a crashed machine; then a fresh process on the same port.
    void Kill(int index);
    bool Restart(int index, std::string& error);
    // The database stops as a crash would, stays away `seconds`, then comes back.
    bool RestartDatabase(int seconds);

private:
    struct Instance {
        int port = 0;
        pid_t pid = -1;
    };

    bool StartInstance(Instance& instance, std::string& error);
    bool StartProxy(std::string& error);
    bool Script(const std::vector<std::string>& args) const;

    std::filesystem::path dir_;
    std::string url_;
    std::string password_;
    int workers_ = 8;
    std::vector<Instance> instances_;
    int proxyPort_ = 0;
    pid_t proxyPid_ = -1;
};

}  // namespace scaletest
