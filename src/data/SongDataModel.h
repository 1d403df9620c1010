/*
 * Describes a catalogue song and its price as plain records. Both list their members through
 * Fields, so a visitor that walks a song also meets a nested record and a list of tags and must
 * handle both.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"

namespace Quillfen {

// How a song is unlocked.
struct ItemPrice {
    std::int32_t Type = 0;  // a PriceType
    std::int32_t Value = 0;

    // The two-argument constructor suppresses the implicit default one, which SongDataModel needs
    // for its Price member.
    ItemPrice() = default;
    ItemPrice(std::int32_t type, std::int32_t value) : Type(type), Value(value) {}

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("Type", self.Type);
        v("Value", self.Value);
    }
};

// One song of the catalogue.
struct SongDataModel {
    std::int32_t ID = 0;
    std::string Name;
    std::string SongNameDownload;
    std::string Author;
    ItemPrice Price;
    std::vector<SongTag> Tags;
    std::int32_t BackgroundID = 0;
    bool IsLocal = false;
    // Starts at -1, unlike the other ids, so an unset theme differs from theme 0.
    std::int32_t ThemesID = -1;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ID", self.ID);
        v("Name", self.Name);
        v("SongNameDownload", self.SongNameDownload);
        v("Author", self.Author);
        v("Price", self.Price);
        v("Tags", self.Tags);
        v("BackgroundID", self.BackgroundID);
        v("IsLocal", self.IsLocal);
        v("ThemesID", self.ThemesID);
    }
};

}  // namespace Quillfen
