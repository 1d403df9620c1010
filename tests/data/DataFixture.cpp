/*
 * Builds the inputs shared by the data tests: a resources folder inside the data folder, and JSON
 * texts for catalogues, version files and the remote record. The texts go into UseResources or
 * onto a test server. UseResources has to run before the code under test first reads its
 * resources.
 */
#include "data/DataFixture.h"

#include "online/TrackingManager.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonDocument.h"
#include "platform/json/JsonWriter.h"
#include "platform/net/NetworkReachability.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace QuillfenTest {

using namespace Quillfen;

void DataFixture::SetUp() {
    SceneFixture::SetUp();
    // A test may end with the network switched off, so it is switched on again here.
    Platform::NetworkReachability::SetOffline(false);
}

void DataFixture::UseResources(const std::map<std::string, std::string>& files) {
    // Static, so the real root is taken once; a later call would otherwise copy from the folder it
    // is about to remove.
    static const auto real = Platform::Resources::Root();
    const auto root = Platform::DataFolder::Path() / "res";
    std::filesystem::remove_all(root);
    for (const char* name : {"SaveSettings.json", "RemoteConfigData.json"})
        Platform::AtomicFile::Write(root / name, *Platform::AtomicFile::Read(real / name));
    // Written last, so a given file replaces the packaged one of the same name.
    for (const auto& [name, text] : files) Platform::AtomicFile::Write(root / name, text);
    Platform::Resources::SetRoot(root);
}

std::string DataFixture::Catalogue(int version, int minVersion, const std::vector<std::string>& songs) {
    std::string out = R"({"Version":)" + std::to_string(version) + R"(,"MinVersionSupport":)" +
                      std::to_string(minVersion) + R"(,"ListSong":[)";
    for (std::size_t i = 0; i < songs.size(); ++i) {
        // Splits at the first colon: "1:a" gives the bare number 1 and the name a, whose quotes
        // come from AppendEscaped.
        const auto colon = songs[i].find(':');
        std::string name;
        Platform::JsonWriter::AppendEscaped(name, songs[i].substr(colon + 1));
        out += (i ? "," : "") + std::string(R"({"ID":)") + songs[i].substr(0, colon) +
               R"(,"Name":"Song","SongNameDownload":)" + name + R"(,"Price":{"Type":1,"Value":0}})";
    }
    return out + "]}";
}

std::string DataFixture::VersionText(int version, int versionSongServes) {
    return R"({"Version":)" + std::to_string(version) + R"(,"VersionSongServes":)" +
           std::to_string(versionSongServes) + "}";
}

std::string DataFixture::RemoteRecord(const std::map<std::string, std::string>& members) {
    // Later members win when a name repeats, so appending overrides the packaged values.
    std::string text = *Platform::Resources::LoadText("RemoteConfigData");
    const auto end = text.rfind('}');
    // Without its closing brace the object can take more members. Each starts with a comma, so the
    // packaged object must not be empty.
    text.erase(end);
    for (const auto& [name, value] : members) text += ",\"" + name + "\":" + value;
    return text + "}";
}

std::vector<std::string> DataFixture::Logged(const std::string& event) {
    std::vector<std::string> values;
    for (const auto& e : TrackingManager::Instance().LoggedEvents()) {
        // Keeps the first parameter only; an event without parameters adds an empty text, so the
        // size is still the number of events.
        if (e.Name == event) values.push_back(e.Parameters.empty() ? "" : e.Parameters.front().Text());
    }
    return values;
}

}  // namespace QuillfenTest
