// The song catalogue: parsing with its file-name rules, then the look-ups the song list makes.
#include "FuzzSupport.h"
#include "data/ListSongServersConfig.h"

using namespace Quillfen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    ListSongServersConfig catalogue;
    if (!ListSongServersConfig::Parse(QuillfenFuzz::Text(data, size), catalogue)) return 0;
    std::vector<std::int32_t> ids;
    for (const auto& song : catalogue.GetAllSong()) {
        ids.push_back(song.ID);
        for (SongTag tag : song.Tags) (void)catalogue.GetListSong(tag);
    }
    (void)catalogue.GetListSong(ids);
    return 0;
}
