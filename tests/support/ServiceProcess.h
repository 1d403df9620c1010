#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace QuillfenTest {

// The quillfen-service program built with the tests.
extern const std::string kServiceProgram;

// Runs quillfen-service with the arguments to its end; its exit status (for settings it must refuse).
int RunServiceToEnd(const std::vector<std::string>& args);

// A quillfen-service process on a free loopback port, serving once /health answers; stopped by
// its process id when the object goes. `extra` arguments with a TLS certificate make it HTTPS.
class ServiceProcess {
public:
    ServiceProcess(const std::string& db, const std::string& secretFile, std::vector<std::string> extra = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    httplib::Client Client() const { return httplib::Client("127.0.0.1", m_port); }
    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT"
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    bool m_tls = false;
};

}  // namespace QuillfenTest
