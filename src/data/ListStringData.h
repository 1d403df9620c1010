#pragma once

#include <string>
#include <vector>

namespace Quillfen {

// A list of texts held as JSON in one remote value (the storage addresses).
struct ListStringData {
    std::vector<std::string> ListString;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ListString", self.ListString);
    }
};

}  // namespace Quillfen
