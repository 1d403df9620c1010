#pragma once

#include <string>
#include <string_view>

namespace Quillfen::Platform {

// Text from outside (a file's bytes, a name) shown in a message: printable ASCII as it is, every
// other byte as \xNN, so a message never carries a raw byte to the terminal.
class PlainText {
public:
    static std::string Escaped(std::string_view text);
};

}  // namespace Quillfen::Platform
