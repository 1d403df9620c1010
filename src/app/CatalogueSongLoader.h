#pragma once

#include <cstdint>
#include <string>

namespace Quillfen {
struct SongDataModel;
}

namespace Quillfen::App {

// Loads a catalogue song's chart and music the way the game loads a song before its level,
// stepping the frame loop until the sound manager answers (a download gets a bounded time).
// Returns the catalogue record, or null with the reason.
const SongDataModel* LoadCatalogueSong(std::int32_t id, std::string& error);

}  // namespace Quillfen::App
