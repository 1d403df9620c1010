/*
 * Starts a redis-server child on a free loopback port and ends it with the object. The constructor
 * picks a port and launches, up to five times, until a server accepts connections. The process id
 * and port are stored only on success, so a positive id means there is a child to stop.
 */
#include "support/RedisProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace QuillfenTest {
namespace {

bool Accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Binding to port 0 makes the system assign a port, which getsockname reads back. 0 means failure.
// The port is free again on return, so it isn't reserved for the caller.
int RedisProcess::FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

RedisProcess::RedisProcess() {
    // Another process may take the free port between the look and the start: try a few.
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) {
        const int port = FreePort();
        if (port > 0) Launch(port);
    }
}

// The child becomes the server, or exits with 127 if it can't be run. It stays in the foreground,
// so this pid remains the one to watch and signal.
bool RedisProcess::Launch(int port) {
    const std::string portText = std::to_string(port);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::execlp("redis-server", "redis-server", "--port", portText.c_str(), "--bind", "127.0.0.1", "--save", "",
                 "--appendonly", "no", "--daemonize", "no", "--loglevel", "warning", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Ready when it accepts a connection; gone when it exited (port taken, not installed).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG this returns 0 while the child runs. It comes before the probe because
        // another process holding the port would accept connections too.
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        if (Accepts(port)) {
            m_pid = pid;
            m_port = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // The child was killed and reaped just before, so a server that isn't ready within ten seconds
    // leaves no process behind for the next attempt.
    return false;
}

RedisProcess::~RedisProcess() {
    // Without a started server there is nothing to signal, and kill with 0 or a negative id would
    // reach whole process groups.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

std::string RedisProcess::Address() const {
    return "redis://127.0.0.1:" + std::to_string(m_port);
}

}  // namespace QuillfenTest
