#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "service/GameService.h"
#include "support/LevelFixture.h"

namespace QuillfenTest {

// The game's online managers against a service of our own on loopback (SQLite in the test's data
// folder), with the network on and every notice of the bus counted.
class OnlineFixture : public SceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the service with these remote values and points the suite and the social login at it.
    void StartService(const std::string& configText = "{}");
    // Makes an account and signs it in through the social login and the online sign-in; its user id.
    std::string SignInAs(const std::string& name);

    // Notices posted since the fixture began listening.
    int Count(Quillfen::QFEventID id) const;
    bool Seen(Quillfen::QFEventID id) const { return Count(id) > 0; }
    const std::any& LastParameter(Quillfen::QFEventID id) const { return m_parameters.at(id); }
    void Listen();

    std::unique_ptr<Quillfen::Service::GameService> m_service;
    std::map<Quillfen::QFEventID, int> m_counts;
    std::map<Quillfen::QFEventID, std::any> m_parameters;
};

}  // namespace QuillfenTest
