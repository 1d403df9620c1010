#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quillfen::Service {

// The remote configuration the service hands out: a JSON object of values by key (texts,
// booleans, numbers; arrays and objects are handed out as their JSON text) and a version, a
// digest of the values, so clients can ask whether what they hold is current.
class RemoteConfigValues {
public:
    RemoteConfigValues();  // no values
    // False with a reason when the text is not a JSON object.
    bool Load(std::string_view text, std::string& error);

    const std::string& Version() const { return m_version; }
    // {"version":"...","values":{...}}
    const std::string& Body() const { return m_body; }
    // The integer under the key, or the fallback.
    std::int64_t IntegerValue(std::string_view key, std::int64_t fallback) const;

private:
    std::string m_values = "{}";
    std::string m_version;
    std::string m_body;
};

}  // namespace Quillfen::Service
