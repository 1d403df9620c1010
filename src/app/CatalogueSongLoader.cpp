#include "app/CatalogueSongLoader.h"

#include "audio/SoundManager.h"
#include "core/EventDispatcher.h"
#include "data/GameManager.h"
#include "data/LocalSongCatalogue.h"
#include "platform/engine/Runtime.h"

namespace Quillfen::App {

const SongDataModel* LoadCatalogueSong(std::int32_t id, std::string& error) {
    GameManager& game = GameManager::Instance();
    // The catalogue in use: the data version decides whether a downloaded catalogue wins over
    // the packaged one, as it does when the game starts.
    game.LoadGameDataVersion();
    game.LoadListSongServers();
    const SongDataModel* song = game.ListSong.GetSongData(id);
    // The player's own songs come after the catalogue's, by their own numbers.
    static SongDataModel own;
    if (song == nullptr && id >= LocalSongCatalogue::FirstID) {
        LocalSongCatalogue local;
        local.Load();
        if (auto found = local.Find(id)) {
            own = *found;
            song = &own;
        }
    }
    if (song == nullptr) {
        error = "no song " + std::to_string(id) + " in the catalogue";
        return nullptr;
    }
    bool done = false;
    bool ok = false;
    auto& bus = EventDispatcher::Instance();
    const auto success = bus.RegisterListener(QFEventID::LoadSongSuccess, [&](const std::any&) { done = ok = true; });
    const auto failure = bus.RegisterListener(QFEventID::LoadSongFailed, [&](const std::any&) { done = true; });
    SoundManager::Instance().LoadSong(*song);
    // Packaged songs answer at once; a download gets a bounded number of frames.
    for (int frame = 0; !done && frame < 60 * 60; ++frame) Platform::Runtime::Step(1.0f / 60.0f);
    bus.RemoveListener(QFEventID::LoadSongSuccess, success);
    bus.RemoveListener(QFEventID::LoadSongFailed, failure);
    if (!ok) {
        error = "song " + std::to_string(id) + " could not be loaded";
        return nullptr;
    }
    return song;
}

}  // namespace Quillfen::App
