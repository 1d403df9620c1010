#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quillfen::Corvala {

// The chart records of one song. The note list is the single list of notes of a level: the
// layout passes rewrite its layout fields in place and every box points at its own note.
class TypeOfData {
public:
    // Layout rule of a note's lane position.
    enum class NoteTypes : std::int32_t {
        Random = 0,
        StrainghtLine = 1,
        DiagonalLine = 2,
        DynamicNote = 3,
        ThreeLaneRandom = 4,
        ZicZac = 5,
    };

    // First and last note of a group laid out by one rule.
    enum class StartEndRange : std::int32_t {
        None = 0,
        Start = 1,
        END = 2,
    };

    // Named prop counts; 0 also occurs and means no prop.
    enum class PropTypes : std::int32_t {
        None = -1,
        One = 1,
        Two = 2,
    };

    struct NoteDataModel {
        std::int32_t NoteID = 0;
        float StartTime = 0;
        float EndTime = 0;
        std::int32_t NoteType = 0;
        std::int32_t StartAndEndRange = 0;
        std::int32_t NumOfProp = -1;
        std::int32_t NoteTypeIndex = 0;
        bool IsHandEdited = false;

        template <class Self, class V>
        static void Fields(Self& self, V& v) {
            v("NoteID", self.NoteID);
            v("StartTime", self.StartTime);
            v("EndTime", self.EndTime);
            v("NoteType", self.NoteType);
            v("StartAndEndRange", self.StartAndEndRange);
            v("NumOfProp", self.NumOfProp);
            v("NoteTypeIndex", self.NoteTypeIndex);
            v("IsHandEdited", self.IsHandEdited);
        }
    };

    struct SongDataModel {
        std::string SongName;
        float DurationNote = 0;
        std::vector<NoteDataModel> eventList;

        template <class Self, class V>
        static void Fields(Self& self, V& v) {
            v("SongName", self.SongName);
            v("DurationNote", self.DurationNote);
            v("eventList", self.eventList);
        }
    };
};

}  // namespace Quillfen::Corvala
