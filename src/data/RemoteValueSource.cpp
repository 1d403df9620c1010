/*
 * Copies remote values into the tuning record. OverwriteRecord walks the record's Fields with a
 * visitor that asks the source for each name and picks the getter by the member's type at compile
 * time.
 */
#include "data/RemoteValueSource.h"

#include <type_traits>

#include "data/RemoteConfigDataModel.h"

namespace Quillfen {
namespace {

struct Overwriter {
    const RemoteValueSource& source;

    template <class F>
    void operator()(std::string_view name, F& field) {
        // Skipping here, before a getter is called, is what lets an absent key keep the field's
        // present value.
        if (!source.HasValue(name)) return;
        if constexpr (std::is_same_v<F, std::string>) {
            field = source.StringValue(name);
        } else if constexpr (std::is_same_v<F, bool>) {
            field = source.BooleanValue(name);
        } else if constexpr (std::is_same_v<F, std::int32_t>) {
            // Truncation keeps the low 32 bits, as the service's long values are narrowed.
            field = static_cast<std::int32_t>(static_cast<std::uint32_t>(source.LongValue(name)));
        } else if constexpr (std::is_same_v<F, float>) {
            field = static_cast<float>(source.DoubleValue(name));
        } else {
            // The condition depends on F, so it fails only when a field of another type really
            // reaches this branch.
            static_assert(!sizeof(F), "remote record field of an unsupported type");
        }
    }
};

}  // namespace

void RemoteValueSource::OverwriteRecord(RemoteConfigDataModel& record) const {
    Overwriter overwriter{*this};
    RemoteConfigDataModel::Fields(record, overwriter);
}

}  // namespace Quillfen
