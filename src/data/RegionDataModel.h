#pragma once

#include <string>
#include <vector>

namespace Quillfen {

// A region with its own catalogue: ID is the catalogue file's suffix.
struct RegionDataModel {
    std::string ID;
    std::vector<std::string> ListCountry;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ID", self.ID);
        v("ListCountry", self.ListCountry);
    }
};

}  // namespace Quillfen
