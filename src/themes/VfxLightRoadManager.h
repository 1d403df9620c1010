#pragma once

#include <cstdint>

namespace Quillfen::Corvala {

// The road lights of the theme. The level reads its process-wide fever flag: hits score double
// while it is Enable.
class VfxLightRoadManager {
public:
    enum class FerVerTimeStatus : std::int32_t {
        Enable = 0,
        Disable = 1,
    };
    static inline FerVerTimeStatus ComboState = FerVerTimeStatus::Disable;
};

}  // namespace Quillfen::Corvala
