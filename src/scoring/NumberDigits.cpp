#include "scoring/NumberDigits.h"

namespace Quillfen::Corvala {

NumberDigits::NumberDigits(std::int64_t value) {
    // Pushed from the last digit, read from the first; negative values draw as their magnitude.
    std::uint64_t v =
        value < 0 ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
    std::array<int, 20> stack{};
    int n = 0;
    while (v > 0) {
        stack[static_cast<std::size_t>(n++)] = static_cast<int>(v % 10);
        v /= 10;
    }
    if (n == 0) stack[static_cast<std::size_t>(n++)] = 0;
    m_count = n;
    for (int i = 0; i < n; ++i)
        m_digits[static_cast<std::size_t>(i)] = stack[static_cast<std::size_t>(n - 1 - i)];
}

}  // namespace Quillfen::Corvala
