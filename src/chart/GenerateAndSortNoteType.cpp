#include "chart/GenerateAndSortNoteType.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "chart/TovikConfig.h"
#include "platform/engine/Random.h"

namespace Quillfen::Corvala {
namespace {

using Platform::Random;
using NoteTypes = TypeOfData::NoteTypes;
using StartEndRange = TypeOfData::StartEndRange;

constexpr std::int32_t kHeldNote = 4;      // SOUND_GUN_Machine
constexpr std::int32_t kColourSwitch = 5;  // SOUND_GUN_Change

constexpr std::int32_t Value(NoteTypes t) {
    return static_cast<std::int32_t>(t);
}

bool InList(const GenerateAndSortNoteType::NoteList& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

float X(std::int32_t lane) {
    return TovikConfig::GetXPositionByIndex(lane);
}

// x of a note on the current line. Within its group (ascending times from 0 on) a line stays on
// the road; a zigzag note that goes on past its group's last note, a turning note meeting a line
// of an earlier chart, or negative times would carry it beyond the player's reach, so the box
// stops at the road's edge.
float XOnLine(float y) {
    return std::clamp(GenerateAndSortNoteType::GetXOfCurrentDirectionVector(y), TovikConfig::LeftPosLimit,
                      TovikConfig::RightPosLimit);
}

}  // namespace

GenerateAndSortNoteType::GroupSearch GenerateAndSortNoteType::s_groupSearch;

bool GenerateAndSortNoteType::IsStart(const Note& note) {
    return note.StartAndEndRange == static_cast<std::int32_t>(StartEndRange::Start);
}

GenerateAndSortNoteType::NoteList& GenerateAndSortNoteType::RandomNoteTypeAndProp(NoteList& input) {
    ForgetGroupSearch();
    for (std::size_t k = 1; k < input.size(); ++k) {
        Note& note = input[k];
        if (note.IsHandEdited || note.NoteID == kColourSwitch) continue;
        note.NoteType = TovikConfig::RandomDifferentElements(0, 4, {Value(NoteTypes::DynamicNote)});
        note.NumOfProp = Random::Range(0, 3);
    }
    m_listEventRandom = &input;
    return input;
}

std::int32_t GenerateAndSortNoteType::RulesOfDiagonaline(float distance) {
    if (distance > TovikConfig::LimitDistanceBetweenTwoBox) return Random::Range(1, 3);
    return 1;
}

std::pair<std::int32_t, std::int32_t> GenerateAndSortNoteType::GetIndexTwoOfThreeLane(const Note& data,
                                                                                      float distance) {
    if (data.NoteTypeIndex == 1) {
        std::int32_t b = TovikConfig::RulesRandomPosForThreeLaneRandom(m_xOfLastBox, distance);
        if (b == 2) return {2, 1};
        if (b == 0) return {0, 1};
        return Random::Range(0, 2) == 1 ? std::pair{1, 2} : std::pair{1, 0};
    }
    if (data.NoteTypeIndex == 2) {
        // From the side of the previous box across the whole road.
        return m_xOfLastBox >= 0 ? std::pair{2, 0} : std::pair{0, 2};
    }
    return {0, 0};
}

float GenerateAndSortNoteType::GetXByRulesOfDiagonaline(std::int32_t /*indexLastCount*/,
                                                        std::int32_t indexCurrentCount,
                                                        std::int32_t firstIndex, std::int32_t endIndex,
                                                        const NoteList& dataEventList) {
    const std::int32_t i = indexCurrentCount;
    if (!InList(dataEventList, i)) return m_xOfLastBox;
    if (!IsStart(dataEventList[static_cast<std::size_t>(i)])) {
        // Past the end of the current diagonal the note stays where the last box stood.
        if (m_countOfDiagonalLineStraingt < i) return m_xOfCurentBox;
        return XOnLine(LineParameter(dataEventList, i));
    }
    const std::int32_t e = FindGroupEnd(dataEventList, i, Value(NoteTypes::DiagonalLine));
    m_countOfDiagonalLineStraingt = e;
    CaculateDirectionVector(X(firstIndex), X(endIndex), LineParameter(dataEventList, i),
                            LineParameter(dataEventList, e));
    return X(firstIndex);
}

float GenerateAndSortNoteType::GetXByRulesOfZicZac(std::int32_t indexLastCount,
                                                   std::int32_t indexCurrentCount, std::int32_t firstIndex,
                                                   std::int32_t endIndex, const NoteList& dataEventList) {
    const std::int32_t i = indexCurrentCount;
    const std::int32_t p = indexLastCount;
    if (!InList(dataEventList, i)) return m_xOfLastBox;
    const Note& note = dataEventList[static_cast<std::size_t>(i)];
    const Note* previous = InList(dataEventList, p) ? &dataEventList[static_cast<std::size_t>(p)] : nullptr;
    const bool previousIsZicZac = previous != nullptr && previous->NoteType == Value(NoteTypes::ZicZac);
    const float y = LineParameter(dataEventList, i);
    // The turning note's line runs to the last note of the zigzag it belongs to. midCount outlives
    // its level, so when that zigzag was laid out on another, shorter chart, the note cannot
    // turn it and begins a zigzag of its own instead.
    const std::int32_t last = indexFirstZicczacCount + m_countIndexZicZac - 1;

    float x = 0;
    if (previousIsZicZac && i != 0 && !IsStart(note) && i != midCount) {
        x = XOnLine(y);
    } else if (i == midCount && InList(dataEventList, last)) {
        x = XOnLine(y);
        float target = 0;
        if (note.NoteTypeIndex == 2) {
            target = -x;
        } else if (note.NoteTypeIndex == 1) {
            target = X(firstIndex);
        }
        CaculateDirectionVector(x, target, y, LineParameter(dataEventList, last));
    } else {
        float a = X(firstIndex);
        float b = X(endIndex);
        if (note.NoteTypeIndex == 2) {
            m_indexTypeStrainghtLine = m_xOfLastBox < 0 ? firstIndex : endIndex;
            a = X(m_indexTypeStrainghtLine);
            b = -a;
        }
        m_countIndexZicZac = FindGroupEnd(dataEventList, i, Value(NoteTypes::ZicZac)) - i + 1;
        if (m_countIndexZicZac != 1) {
            midCount = i + m_countIndexZicZac / 2;
            CaculateDirectionVector(a, b, y, LineParameter(dataEventList, midCount));
            indexFirstZicczacCount = i;
        }
        x = a;
    }
    if (IsStart(note) && previous != nullptr && previous->NoteID == kHeldNote) x = m_xOfLastBox;
    m_xOfLastBox = x;
    return x;
}

void GenerateAndSortNoteType::CaculateDirectionVector(float a, float b, float y1, float y2) {
    // Notes with the same line parameter (several notes at time 0) span no line; a flat line
    // through a keeps their boxes on the road instead of at an infinite or undefined x.
    if (y1 != y2) {
        const float m = (a - b) / (y1 - y2);
        const float c = a - m * y1;
        if (std::isfinite(m) && std::isfinite(c)) {
            m_m = m;
            m_c = c;
            return;
        }
    }
    m_m = 0;
    m_c = a;
}

float GenerateAndSortNoteType::GetXOfCurrentDirectionVector(float y) {
    return m_c + m_m * y;
}

std::vector<GenerateAndSortNoteType::SettingTypeAndPercentSort> GenerateAndSortNoteType::RulesOfPercentSort(
    const std::vector<SettingTypeAndPercentSort>& settings) {
    std::vector<SettingTypeAndPercentSort> result = settings;
    for (auto& row : result) {
        if (row.TypeSort == 0 && row.NumOfProp == 2) {
            row.NumOfProp = 1;
        } else if (row.TypeSort == 2) {
            row.NumOfProp = -1;
        } else if (row.TypeSort == 4) {
            row.NumOfProp = 2;
        }
    }
    return result;
}

float GenerateAndSortNoteType::LineParameter(const NoteList& list, std::int32_t index) {
    if (!InList(list, index)) return 0;
    return list[static_cast<std::size_t>(index)].StartTime * static_cast<float>(index);
}

std::int32_t GenerateAndSortNoteType::FindGroupEnd(const NoteList& list, std::int32_t first,
                                                   std::int32_t noteType) {
    if (!InList(list, first)) return first;
    GroupSearch& memo = s_groupSearch;
    if (memo.data == list.data() && memo.size == list.size() && memo.noteType == noteType &&
        memo.from < first && first < memo.stop)
        return memo.end;

    const auto n = static_cast<std::int32_t>(list.size());
    std::int32_t end = first;
    std::int32_t stop = n;
    for (std::int32_t j = first + 1; j < n; ++j) {
        const Note& note = list[static_cast<std::size_t>(j)];
        if (note.NoteType != noteType) {
            stop = j;
            break;
        }
        end = j;
        if (note.StartAndEndRange == static_cast<std::int32_t>(StartEndRange::END)) {
            stop = j;
            break;
        }
    }
    memo = GroupSearch{list.data(), list.size(), noteType, first, stop, end};
    return end;
}

void GenerateAndSortNoteType::ForgetGroupSearch() {
    s_groupSearch = GroupSearch{};
}

}  // namespace Quillfen::Corvala
