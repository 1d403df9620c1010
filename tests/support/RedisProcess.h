#pragma once

#include <sys/types.h>

#include <string>

namespace QuillfenTest {

// A redis-server of the test's own on a free loopback port, without persistence; stopped (by
// its process id) when the object goes. Started() is false when no redis-server could be run.
class RedisProcess {
public:
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    int Port() const { return m_port; }
    // "redis://127.0.0.1:PORT"
    std::string Address() const;

    // A loopback TCP port nobody listens on at the moment of asking.
    static int FreePort();

private:
    bool Launch(int port);
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace QuillfenTest
