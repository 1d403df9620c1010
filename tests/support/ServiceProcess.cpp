/*
 * Runs the quillfen-service binary as a child process through fork and execv, either to its end
 * for its exit status or in the background while a test talks to it. The constructor picks a port,
 * launches the child and polls /health. It stores the child's id in m_pid only after a 200 answer,
 * so Started() and the destructor both rest on that one field: a positive value means a running
 * child that this object must stop and reap.
 */
#include "support/ServiceProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/RedisProcess.h"

namespace QuillfenTest {

const std::string kServiceProgram = std::string(QF_BIN_DIR) + "/quillfen-service";

int RunServiceToEnd(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv{const_cast<char*>(kServiceProgram.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Done after the fork, so only the child loses its error output.
        std::freopen("/dev/null", "w", stderr);
        ::execv(kServiceProgram.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program that could not be executed gives 127 from the child branch; one ended by a signal
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServiceProcess::ServiceProcess(const std::string& db, const std::string& secretFile, std::vector<std::string> extra) {
    m_tls = false;
    for (const std::string& a : extra) m_tls = m_tls || a == "--tls-cert";
    // FreePort() holds no reservation, so another process may take the port before the service
    // binds it; each attempt asks for a new one. After five failures m_pid stays -1.
    for (int attempt = 0; attempt < 5 && m_pid <= 0; ++attempt) {
        m_port = RedisProcess::FreePort();
        const std::string listen = "127.0.0.1:" + std::to_string(m_port);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            std::vector<std::string> args{kServiceProgram, "--db", db, "--listen", listen, "--secret-file", secretFile,
                                          "--password-iterations", "1000", "--quiet"};
            args.insert(args.end(), extra.begin(), extra.end());
            // These pointers refer into args, which must not change from here on.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(kServiceProgram.c_str(), argv.data());
            ::_exit(127);
        }
        auto probeHealth = [&] {
            if (m_tls) {
                httplib::SSLClient probe("127.0.0.1", m_port);
                probe.enable_server_certificate_verification(false);
                auto r = probe.Get("/health");
                return r && r->status == 200;
            }
            httplib::Client probe("127.0.0.1", m_port);
            auto r = probe.Get("/health");
            return r && r->status == 200;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // A child that exited early is reaped here, so the check after the loop gets an error
            // instead of 0 and sends no signal to a process id that is already released.
            if (::waitpid(pid, nullptr, WNOHANG) == pid) break;
            if (probeHealth()) {
                m_pid = pid;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_pid <= 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

ServiceProcess::~ServiceProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
}

}  // namespace QuillfenTest
