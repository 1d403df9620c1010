#pragma once

#include <array>
#include <cstdint>

namespace Quillfen::Corvala {

// The decimal digits of a number, most significant first, without the heap: the digit stack the
// score and combo displays draw from. 0 has the single digit 0.
class NumberDigits {
public:
    explicit NumberDigits(std::int64_t value);
    int Count() const { return m_count; }
    int operator[](int i) const { return m_digits[static_cast<std::size_t>(i)]; }

private:
    std::array<int, 20> m_digits{};
    int m_count = 0;
};

}  // namespace Quillfen::Corvala
