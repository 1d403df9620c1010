#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace Quillfen::SongImport {

// The value `percent` of a hundred of the way up the sorted values (index size * percent / 100,
// rounded down): the song's typical loud or strong level, without sorting them all. Reorders
// `values`; they must not be empty.
template <class T>
T ValueAtShare(std::vector<T>& values, std::size_t percent) {
    auto at = values.begin() + static_cast<std::ptrdiff_t>(values.size() * percent / 100);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace Quillfen::SongImport
