#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

#include "service/GameService.h"
#include "service/TokenSigner.h"
#include "support/RedisProcess.h"

namespace QuillfenTest {

inline const std::string kTestSecret = "test-secret-of-at-least-thirty-two-bytes";

struct Answer {
    int status = 0;
    std::string body;
};

// One service on loopback over the engine named by the test parameter ("sqlite" or "redis"),
// with a clock the test moves, and a plain HTTP client beside it.
class ServiceFixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the service; tests may change m_options first.
    void StartService();
    std::string StoreAddress();

    std::string Session(const std::string& userID, std::int64_t lifetime = 3600) const;
    Answer Get(const std::string& path, const std::string& token = {});
    Answer Put(const std::string& path, const std::string& body, const std::string& token);
    Answer Post(const std::string& path, const std::string& body, const std::string& token = {});
    // An entry as the game writes it.
    static std::string Entry(const std::string& user, int song, long long score, const std::string& name = "p");
    Answer PostScore(const std::string& user, int song, long long score);

    Quillfen::Service::GameServiceOptions m_options;
    std::atomic<std::int64_t> m_now{1766000000};
    std::unique_ptr<RedisProcess> m_redis;
    std::unique_ptr<Quillfen::Service::GameService> m_service;
    std::unique_ptr<httplib::Client> m_client;
    Quillfen::Service::TokenSigner m_signer{kTestSecret};
};

}  // namespace QuillfenTest
