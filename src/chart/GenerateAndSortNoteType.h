#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "chart/TypeOfData.h"

namespace Quillfen::Corvala {

// Line and zigzag geometry of the note layout, the per-note draw of layout rule and prop count,
// and the working state the rules share. The state is process-wide and never reset: a level
// starts with the values the previous level left.
//
// Lines are parametrised by y = StartTime x note index (a product, not the time alone); a
// diagonal or zigzag interpolates x linearly in y.
class GenerateAndSortNoteType {
public:
    using Note = TypeOfData::NoteDataModel;
    using NoteList = std::vector<Note>;

    struct SettingTypeAndPercentSort {
        std::int32_t TypeSort = 0;
        std::int32_t NumOfProp = 0;
        std::int32_t NoteIndexType = 0;
        float StartPerCent = 0;
        float EndPercent = 0;
    };

    // x of the last main box actually spawned (the spawner sets it after placing the box).
    static inline float m_xOfCurentBox = 0;
    // x the rules chose for the previous note (the coin spawner also writes it).
    static inline float m_xOfLastBox = 0;
    // The list the last random draw worked on; not owned, valid while that chart lives.
    static inline NoteList* m_listEventRandom = nullptr;
    // Lane of the current straight line or three-lane note.
    static inline std::int32_t m_indexTypeStrainghtLine = 0;
    // First note, turning note and length of the current zigzag.
    static inline std::int32_t indexFirstZicczacCount = 0;
    static inline std::int32_t m_countOfDiagonalLine = 0;  // kept for the record; no rule reads it
    static inline std::int32_t midCount = -1;
    static inline std::int32_t m_countIndexZicZac = 0;
    // Last note of the current diagonal.
    static inline std::int32_t m_countOfDiagonalLineStraingt = 0;
    // The current line: x = m_c + m_m * y.
    static inline float m_m = 0;
    static inline float m_c = 0;

    // Draws layout rule and prop count for every note after the first, except hand-edited and
    // colour-switch notes; the moving box is never drawn. Works in place and returns input.
    static NoteList& RandomNoteTypeAndProp(NoteList& input);

    // NoteTypeIndex of a diagonal chunk: 1 or 2 when its notes lie far apart, else 1.
    static std::int32_t RulesOfDiagonaline(float distance);

    // (first lane, end lane) of a diagonal or zigzag, by the note's NoteTypeIndex.
    static std::pair<std::int32_t, std::int32_t> GetIndexTwoOfThreeLane(const Note& data, float distance);

    static float GetXByRulesOfDiagonaline(std::int32_t indexLastCount, std::int32_t indexCurrentCount,
                                          std::int32_t firstIndex, std::int32_t endIndex,
                                          const NoteList& dataEventList);
    static float GetXByRulesOfZicZac(std::int32_t indexLastCount, std::int32_t indexCurrentCount,
                                     std::int32_t firstIndex, std::int32_t endIndex,
                                     const NoteList& dataEventList);

    // The line through (y1, a) and (y2, b).
    static void CaculateDirectionVector(float a, float b, float y1, float y2);
    static float GetXOfCurrentDirectionVector(float y);

    static std::vector<SettingTypeAndPercentSort> RulesOfPercentSort(
        const std::vector<SettingTypeAndPercentSort>& settings);

    // Line parameter of note index: its StartTime times the index.
    static float LineParameter(const NoteList& list, std::int32_t index);

    // Last note of the group of rule noteType that begins at note first: the following notes of
    // that rule, up to and including the first END note, or up to the last note of the rule.
    static std::int32_t FindGroupEnd(const NoteList& list, std::int32_t first, std::int32_t noteType);

    // Forgets the remembered group search. Whoever rewrites NoteType or StartAndEndRange of a
    // list that is being laid out calls it, and every walk over a chart starts with it.
    static void ForgetGroupSearch();

private:
    // The last group search, so that a group whose notes are all marked Start (hand-edited charts
    // may do that) is walked once rather than once per note. It answers queries strictly between
    // `from` and `stop` on the same list: the notes in between are of the rule and not END, so
    // the search from any of them ends where this one ended.
    struct GroupSearch {
        const Note* data = nullptr;
        std::size_t size = 0;
        std::int32_t noteType = -1;
        std::int32_t from = 0;
        std::int32_t stop = 0;  // the note that ended the search, or the list's size
        std::int32_t end = 0;
    };
    static GroupSearch s_groupSearch;

    static bool IsStart(const Note& note);
};

}  // namespace Quillfen::Corvala
