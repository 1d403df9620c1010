#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quillfen {

struct RemoteConfigDataModel;

// Typed values of the remote-configuration service by key. What a key the service does not
// hold gives is the service's own answer for an absent key.
class RemoteValueSource {
public:
    virtual ~RemoteValueSource() = default;
    virtual std::string StringValue(std::string_view key) const = 0;
    virtual bool BooleanValue(std::string_view key) const = 0;
    virtual std::int64_t LongValue(std::string_view key) const = 0;
    virtual double DoubleValue(std::string_view key) const = 0;
    // Whether the service holds the key. A field whose key it does not hold keeps its value:
    // the service's stand-in for an absent key (empty, false, 0) would wipe the stored tuning.
    virtual bool HasValue(std::string_view key) const {
        (void)key;
        return true;
    }

    // Overwrites every field of the record that the service holds, in declaration order, with the
    // value under the field's name: texts as text, bools as booleans, int32 fields truncated to 32 bits, float32
    // fields narrowed to single precision. The record is changed in place.
    void OverwriteRecord(RemoteConfigDataModel& record) const;
};

}  // namespace Quillfen
