#pragma once

#include <map>
#include <string>

#include "support/LevelFixture.h"

namespace QuillfenTest {

// Empty scenes (so the loading scene can open), a network that is on for loopback servers, and
// packaged resources that a test can replace file by file.
class DataFixture : public SceneFixture {
protected:
    void SetUp() override;
    // A resources folder with the real save settings and remote record, the given files
    // ("ListSongServers.json" -> text) and nothing else.
    void UseResources(const std::map<std::string, std::string>& files);
    // A catalogue text: version, minimum app configuration and songs "ID:name" in order.
    static std::string Catalogue(int version, int minVersion, const std::vector<std::string>& songs);
    static std::string VersionText(int version, int versionSongServes);
    // The remote record's packaged text with these members replaced (values are JSON).
    static std::string RemoteRecord(const std::map<std::string, std::string>& members);
    // Values logged for an analytics event, in order.
    static std::vector<std::string> Logged(const std::string& event);
};

}  // namespace QuillfenTest
