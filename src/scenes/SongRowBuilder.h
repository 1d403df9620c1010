#pragma once

namespace Quillfen {
class UISongListItem;
}
namespace Quillfen::Platform {
class Node;
}

namespace Quillfen::Corvala {

// The look of a song row, shared by the home screen's list and the result screen's suggestions:
// a frosted card with the disc (tap: preview), name, author, stars, favourite heart and the
// controls of the song's state.
class SongRowBuilder {
public:
    static constexpr float RowHeight = 236;
    static constexpr float RowSpacing = 0;

    static UISongListItem* Build(Platform::Node& parent);
};

}  // namespace Quillfen::Corvala
