#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/render/Distribution.h"

namespace Quillfen::Platform {

// Per-frame figures of a windowed run, printed at exit: the frame loop records update, draw and
// total times; anyone holding the stats can record further named figures (the play command adds
// the song clock's offset).
class FrameStats {
public:
    static constexpr const char* kUpdate = "frame update ms";
    static constexpr const char* kDraw = "frame draw ms";
    static constexpr const char* kPresent = "frame present ms";
    static constexpr const char* kTotal = "frame total ms";

    // Percentiles printed for a figure unless it was defined with others.
    static const std::vector<int>& DefaultPercentiles();

    // Fixes the percentiles printed for a figure; figures print in the order first named.
    void Define(const std::string& name, std::vector<int> percentiles);
    void Record(const std::string& name, double value);
    // nullptr for a figure never recorded nor defined.
    const Distribution* Find(const std::string& name) const;
    // One line per figure, in the order first named.
    std::vector<std::string> Lines() const;

private:
    struct Figure {
        std::string name;
        std::vector<int> percentiles;
        Distribution values;
    };
    Figure& Get(const std::string& name);

    std::vector<Figure> m_figures;
};

}  // namespace Quillfen::Platform
