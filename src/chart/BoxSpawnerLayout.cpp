/*
 * Chooses the x of each note's box and the coloured props beside it, and rewrites dense stretches
 * of a chart into patterns before play. CheckListDataEventViolate runs the preparation: a preview
 * walk measures distances, close notes are gathered into runs, the runs are given pattern types,
 * and a last pass repairs neighbouring notes. Afterwards GetXPositionCurrentBox is called for note
 * m_boxCouting, which the caller advances. The rules remember the last x and lane in static
 * members of GenerateAndSortNoteType, so notes must be laid out in order, and the result depends
 * on the order of random draws.
 */
#include "chart/BoxSpawnerLayout.h"

#include <algorithm>
#include <cstddef>

#include "chart/GenerateAndSortNoteType.h"
#include "chart/TovikConfig.h"
#include "platform/engine/Random.h"

namespace Quillfen::Corvala {
namespace {

using Platform::Random;
using Rules = GenerateAndSortNoteType;
using NoteTypes = TypeOfData::NoteTypes;
using StartEndRange = TypeOfData::StartEndRange;

constexpr std::int32_t kHeldNote = 4;      // SOUND_GUN_Machine
constexpr std::int32_t kColourSwitch = 5;  // SOUND_GUN_Change
constexpr std::int32_t kStart = static_cast<std::int32_t>(StartEndRange::Start);
constexpr std::int32_t kEnd = static_cast<std::int32_t>(StartEndRange::END);

constexpr std::int32_t Value(NoteTypes t) {
    return static_cast<std::int32_t>(t);
}

bool IsHeld(const TypeOfData::NoteDataModel& note) {
    return note.NoteID == kHeldNote;
}
bool IsStart(const TypeOfData::NoteDataModel& note) {
    return note.StartAndEndRange == kStart;
}

// Where the previous note ends: a held note at its EndTime, any other at its StartTime.
float EndOf(const TypeOfData::NoteDataModel& note) {
    return IsHeld(note) ? note.EndTime : note.StartTime;
}

float X(std::int32_t lane) {
    return TovikConfig::GetXPositionByIndex(lane);
}
std::int32_t Lane(float x) {
    return TovikConfig::GetIndexByXPosition(x);
}

float FullWidth() {
    return Random::Range(TovikConfig::LeftPosLimit, TovikConfig::RightPosLimit);
}

}  // namespace

// Bounds-checked access that gives null for a missing chart or an index outside it. The pointer
// goes into the caller's vector, so it is valid only until that vector is resized.
BoxSpawnerLayout::Note* BoxSpawnerLayout::NoteAt(std::int32_t index) const {
    if (m_layoutNotes == nullptr || index < 0 || static_cast<std::size_t>(index) >= m_layoutNotes->size())
        return nullptr;
    return &(*m_layoutNotes)[static_cast<std::size_t>(index)];
}

// Tags the prop with the current counter, so it must be called before m_boxCouting moves on to the
// next note.
void BoxSpawnerLayout::CreateDifferentBox(float posBox, std::int32_t noteColorType) {
    m_recordedProps.push_back(PropRecord{m_boxCouting, posBox, noteColorType});
}

void BoxSpawnerLayout::StartCurrentBoxMovement(float xOfLastBox) {
    m_recordedMovements.push_back(MovementRecord{m_boxCouting, xOfLastBox});
}

void BoxSpawnerLayout::DrawSideColours() {
    const std::int32_t s0 = TovikConfig::RandomDifferentElements(0, 2, {m_colorForCreateNote});
    // The second draw excludes both the main colour and s0, which leaves a single value: with main
    // colour 1 and s0 = 2, s1 is 0.
    const std::int32_t s1 = TovikConfig::RandomDifferentElements(0, 2, {m_colorForCreateNote, s0});
    m_indexColorTripbleBox = {s0, s1};
}

// ---------------------------------------------------------------------------------------------
// Per-note rules

float BoxSpawnerLayout::GetXPositionCurrentBox(std::int32_t noteType) {
    // Dispatches to the rule for noteType, which is passed in and need not equal the note's own
    // NoteType. Both the counter and the type are checked before any state is touched.
    Note* current = NoteAt(m_boxCouting);
    if (current == nullptr || noteType < Value(NoteTypes::Random) || noteType > Value(NoteTypes::ZicZac))
        return 0;
    // A walk over the chart begins; its notes may have been rewritten since the last one.
    if (m_boxCouting == 0) Rules::ForgetGroupSearch();
    // The first note is its own previous note, so a distance from its end comes out as 0 unless it
    // is held. The pointer cannot be null here, because current was found at the same index or the
    // one after.
    const Note& previous = *NoteAt(std::max(m_boxCouting - 1, 0));

    switch (static_cast<NoteTypes>(noteType)) {
        case NoteTypes::Random:
            return LayOutRandom(*current);
        case NoteTypes::StrainghtLine:
            return LayOutStraightLine(*current, previous);
        case NoteTypes::DiagonalLine:
            return LayOutDiagonal(*current, previous);
        case NoteTypes::DynamicNote:
            return LayOutMovingBox();
        case NoteTypes::ThreeLaneRandom:
            return LayOutThreeLane(*current, previous);
        case NoteTypes::ZicZac:
            return LayOutZicZac(*current, previous);
    }
    return 0;
}

// Places a free-standing box. The first note of the chart goes to x = 0; later ones depend on how
// far they follow the note before, measured as time multiplied by road speed.
float BoxSpawnerLayout::LayOutRandom(const Note& current) {
    float x = 0;
    if (m_boxCouting > 0) {
        const Note& last = *NoteAt(m_boxCouting - 1);
        if (!IsHeld(last) && !IsHeld(current)) {
            const float distance = (current.StartTime - last.StartTime) * RoadSpeed();
            // Close notes take an x derived from the last box, distant ones may land anywhere
            // across the road.
            x = distance < TovikConfig::LimitDistanceBetweenTwoBox
                    ? TovikConfig::RulesRandomPosXForNormalPos(Rules::m_xOfLastBox)
                    : FullWidth();
        } else {
            // Close behind a held note the box stays in the held note's line.
            const float distance = (current.StartTime - last.EndTime) * RoadSpeed();
            x = distance < TovikConfig::LimitDistanceGunMachineBox ? Rules::m_xOfLastBox : FullWidth();
        }
    }
    // Stored for the next note, whose rule starts from this x.
    Rules::m_xOfLastBox = x;
    return x;
}

float BoxSpawnerLayout::LayOutStraightLine(const Note& current, const Note& previous) {
    // True when the main colour has changed to one of the side colours since they were drawn, for
    // example sides {0, 2} and main colour now 2. The sides must then be drawn again, or a prop
    // would match the main box. An empty list gives false.
    const bool mainColourIsSide = std::find(m_indexColorTripbleBox.begin(), m_indexColorTripbleBox.end(),
                                            m_colorForCreateNote) != m_indexColorTripbleBox.end();
    std::int32_t lane = 0;
    // Only a start note or a colour clash picks a new lane; other notes of the line stay in the
    // lane of the last box.
    if (IsStart(current) || mainColourIsSide) {
        DrawSideColours();
        const float distance = (current.StartTime - EndOf(previous)) * RoadSpeed();
        // These cases take one of the lanes the last box was not in, whatever the distance.
        // Otherwise the choice also weighs the previous line's lane and the distance.
        if (current.IsHandEdited || previous.NoteType == Value(NoteTypes::StrainghtLine)) {
            lane = TovikConfig::RandomDifferentElements(0, 2, {Lane(Rules::m_xOfLastBox)});
        } else {
            lane = TovikConfig::RulesRandomIndexOfStraingthLineByNoteTypeIndex(
                Rules::m_indexTypeStrainghtLine, distance, Rules::m_xOfLastBox);
        }
    } else {
        lane = Lane(Rules::m_xOfLastBox);
    }
    // CreatePropWithStraingthLine reads this lane, and m_indexDoubleBox for a single prop, so both
    // must be set before it is called.
    Rules::m_indexTypeStrainghtLine = lane;
    m_indexDoubleBox = TovikConfig::RandomDifferentElements(0, 2, {lane});
    const float x = CreatePropWithStraingthLine();
    Rules::m_xOfLastBox = x;
    return x;
}

float BoxSpawnerLayout::LayOutDiagonal(const Note& current, const Note& previous) {
    // The lane pair is chosen once at the start note and kept in the member, so the notes that
    // follow move along the same diagonal.
    if (IsStart(current)) {
        m_indexTwoOfThreeLane =
            Rules::GetIndexTwoOfThreeLane(current, (current.StartTime - previous.StartTime) * RoadSpeed());
    }
    float x = Rules::GetXByRulesOfDiagonaline(std::max(m_boxCouting - 1, 0), m_boxCouting,
                                              m_indexTwoOfThreeLane.first, m_indexTwoOfThreeLane.second,
                                              *m_layoutNotes);
    // Next to a held note, on either side, the diagonal is suspended and the box stays in the line
    // of the last one.
    if (IsHeld(previous) || IsHeld(current)) x = Rules::m_xOfLastBox;
    Rules::m_xOfLastBox = x;
    return x;
}

float BoxSpawnerLayout::LayOutMovingBox() {
    // The box starts at the left limit and sweeps to where the previous box stood.
    if (!m_isChecking) StartCurrentBoxMovement(Rules::m_xOfLastBox);
    // m_xOfLastBox is left alone on purpose of the rules: the sweep ends there, so the next note
    // is laid out from that x and not from the left limit.
    return TovikConfig::LeftPosLimit;
}

float BoxSpawnerLayout::LayOutThreeLane(Note& current, const Note& previous) {
    DrawSideColours();
    const float distance = (current.StartTime - EndOf(previous)) * RoadSpeed();
    const std::int32_t lane = TovikConfig::RulesRandomPosForThreeLaneRandom(Rules::m_xOfLastBox, distance);
    Rules::m_indexTypeStrainghtLine = lane;
    m_indexDoubleBox = TovikConfig::RandomDifferentElements(0, 2, {lane});
    // Writes into the chart itself, also during the preview. It has to come before the call below,
    // which reads NumOfProp of this same note to decide on the props.
    current.NumOfProp = static_cast<std::int32_t>(TypeOfData::PropTypes::Two);
    const float x = CreatePropWithStraingthLine();
    Rules::m_xOfLastBox = x;
    return x;
}

float BoxSpawnerLayout::LayOutZicZac(const Note& current, const Note& previous) {
    // As with diagonals, the lane pair is fixed at the start note and reused by the notes after
    // it.
    if (IsStart(current)) {
        m_indexTwoOfThreeLane =
            Rules::GetIndexTwoOfThreeLane(current, (current.StartTime - previous.StartTime) * RoadSpeed());
    }
    return Rules::GetXByRulesOfZicZac(std::max(m_boxCouting - 1, 0), m_boxCouting,
                                      m_indexTwoOfThreeLane.first, m_indexTwoOfThreeLane.second,
                                      *m_layoutNotes);
}

float BoxSpawnerLayout::CreatePropWithStraingthLine() {
    // In preview mode no prop is placed and no random number is drawn here. The 0 returned is then
    // stored as m_xOfLastBox by the straight-line and three-lane rules, so preview positions
    // differ from those of the real walk.
    if (m_isChecking) return 0;
    const Note* current = NoteAt(m_boxCouting);
    if (current == nullptr) return 0;
    // Drawn before NumOfProp is looked at, so the random sequence advances even for a note without
    // props. Moving this line would change later layouts for the same seed.
    const std::int32_t a = Random::Range(0, 2);
    const std::int32_t lane = Rules::m_indexTypeStrainghtLine;
    const std::int32_t props = current->NumOfProp;
    if (props != 1 && props != 2) return X(lane);
    // A line that did not begin with a start note has no side colours yet at the beginning of
    // a level; it gets them here rather than reading past an empty list.
    if (m_indexColorTripbleBox.size() < 2) DrawSideColours();
    const std::int32_t s0 = m_indexColorTripbleBox[0];
    const std::int32_t s1 = m_indexColorTripbleBox[1];
    // A single prop goes to the side lane drawn by the caller, in one of the two side colours.
    if (props == 1) {
        CreateDifferentBox(X(m_indexDoubleBox), m_indexColorTripbleBox[static_cast<std::size_t>(a)]);
    } else if (lane == 0) {
        // Two props fill the places the main box leaves free among left limit, 0 and right limit:
        // lane 0 leaves the right and the middle, lane 1 both limits, lane 2 the left and the
        // middle.
        CreateDifferentBox(TovikConfig::RightPosLimit, s0);
        CreateDifferentBox(0, s1);
    } else if (lane == 1) {
        CreateDifferentBox(TovikConfig::RightPosLimit, s0);
        CreateDifferentBox(TovikConfig::LeftPosLimit, s1);
    } else if (lane == 2) {
        CreateDifferentBox(TovikConfig::LeftPosLimit, s0);
        CreateDifferentBox(0, s1);
    }
    return X(lane);
}

void BoxSpawnerLayout::CreateProp() {
    if (m_isChecking) return;
    const Note* current = NoteAt(m_boxCouting);
    // Straight lines are skipped because CreatePropWithStraingthLine already placed their props.
    // Three-lane notes drop out by their prop count, which their rule sets to Two.
    if (current == nullptr || current->NoteType == Value(NoteTypes::StrainghtLine) || current->NumOfProp != 1)
        return;
    // Drawn in this order: position, then colour.
    const float x = TovikConfig::RulesRandomPositionProp(Rules::m_xOfCurentBox);
    const std::int32_t colour = TovikConfig::RandomDifferentElements(0, 2, {m_colorForCreateNote});
    CreateDifferentBox(x, colour);
}

// ---------------------------------------------------------------------------------------------
// Chart preparation

void BoxSpawnerLayout::CheckListDataEventViolate() {
    // Must come first: it fills m_listPosPreviewNote with one entry per note, and the distances
    // below index that list by note number.
    GenerateListPreviewNote();

    // Dense runs: maximal sequences of consecutive notes, none hand-edited, each close to the
    // one before as the preview measured them.
    std::vector<std::int32_t> candidates;
    const std::size_t n = m_layoutNotes != nullptr ? m_layoutNotes->size() : 0;
    candidates.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        if (!(*m_layoutNotes)[k].IsHandEdited) candidates.push_back(static_cast<std::int32_t>(k));
    }
    // At least 1, because a negative limit cast to size_t would become a huge length that no run
    // could reach.
    const std::size_t shortest = static_cast<std::size_t>(std::max(m_limitZForStrainghtLine, 1));
    m_arrayListNoteViolate.clear();
    m_indexListToApplyType.clear();
    // No pair can have b = 0, so with -1 the first close pair starts a new run instead of
    // extending one.
    m_variableCheckCount = -1;
    m_lengOFViolate = 0;
    m_lastIndexNoteCount = 0;
    for (std::size_t q = 0; q + 1 < candidates.size(); ++q) {
        const std::int32_t a = candidates[q];
        const std::int32_t b = candidates[q + 1];
        // Candidates that are not neighbours have a hand-edited note between them, which ends a
        // run just as a wide gap does.
        const bool close = b == a + 1 && m_listPosPreviewNote[static_cast<std::size_t>(b)].z -
                                                 m_listPosPreviewNote[static_cast<std::size_t>(a)].z <=
                                             TovikConfig::LimitDistanceBetweenTwoBox;
        if (close) {
            // The pair extends the run when its second note directly follows the last one
            // collected. With notes 0, 1, 2 close together, pair (0, 1) starts {0, 1} and pair (1,
            // 2) appends 2.
            if (b == m_variableCheckCount + 1) {
                m_indexListToApplyType.push_back(b);
                ++m_lengOFViolate;
            } else {
                // A shorter run that was being collected is dropped.
                m_indexListToApplyType = {a, b};
                m_lengOFViolate = 2;
            }
            m_variableCheckCount = b;
            m_lastIndexNoteCount = m_lengOFViolate;
        } else if (m_indexListToApplyType.size() >= shortest) {
            m_arrayListNoteViolate.push_back(std::move(m_indexListToApplyType));
            m_indexListToApplyType.clear();
            m_lengOFViolate = 0;
        }
    }
    // A run that reaches the last note meets no gap to close it, so it is stored here.
    if (m_indexListToApplyType.size() >= shortest) {
        m_arrayListNoteViolate.push_back(std::move(m_indexListToApplyType));
        m_indexListToApplyType.clear();
    }

    // The preview has moved the counter and switched on preview mode; both are reset so that the
    // spawning walk starts at note 0 and places props.
    m_boxCouting = 0;
    m_isChecking = false;
    // Patterns first, repairs second: the repair pass looks at the types the runs have just been
    // given.
    ExecuteListNoteViolate();
    ApplyRulesForListData();
}

void BoxSpawnerLayout::GenerateListPreviewNote() {
    // Stays on after this method returns; CheckListDataEventViolate switches it off. Called alone,
    // this method leaves the layout unable to place props.
    m_isChecking = true;
    Rules::ForgetGroupSearch();
    m_boxCouting = 0;
    m_listPosPreviewNote.clear();
    if (m_layoutNotes == nullptr || m_layoutNotes->empty()) return;
    const std::size_t n = m_layoutNotes->size();
    m_listPosPreviewNote.reserve(n);
    // The first note has no predecessor to lay out, so its entry is fixed at the origin. Each
    // later note adds one entry, and the last note's own rule is not run.
    m_listPosPreviewNote.push_back({0.0f, 0.0f, 0.0f});
    for (std::size_t k = 1; k < n; ++k) PreviewSortNote((*m_layoutNotes)[k]);
}

void BoxSpawnerLayout::PreviewSortNote(const Note& note) {
    // The rules run for the note before this one; the entry takes this note's distance.
    const Note* laidOut = NoteAt(m_boxCouting);
    const float x = laidOut != nullptr ? GetXPositionCurrentBox(laidOut->NoteType) : 0.0f;
    ++m_boxCouting;
    m_listPosPreviewNote.push_back({x, 0.0f, note.StartTime * RoadSpeed()});
}

void BoxSpawnerLayout::ExecuteListNoteViolate() {
    Rules::ForgetGroupSearch();
    const std::size_t shortest = static_cast<std::size_t>(std::max(m_limitZForStrainghtLine, 1));
    const std::size_t longFrom = static_cast<std::size_t>(std::max(m_limitZForDiagonalLine, 0));
    // The pattern kind is carried from run to run, so that short runs alternate.
    std::int32_t kind = -1;
    for (const auto& run : m_arrayListNoteViolate) {
        if (run.size() < shortest) continue;
        // With the default limits of 3 and 5, runs of 3 or 4 notes are short and get one pattern;
        // from 5 notes on they are split into chunks.
        kind = run.size() < longFrom ? LayOutShortRun(run, kind) : LayOutLongRun(run, kind);
    }
}

std::int32_t BoxSpawnerLayout::LayOutShortRun(const std::vector<std::int32_t>& run, std::int32_t kind) {
    // Draws 1 or 2 but not the kind used last, so after a 1 only 2 is left.
    kind = TovikConfig::RandomDifferentElements(1, 2, {kind});
    const std::int32_t a = Random::Range(1, 3);
    for (std::size_t j = 0; j < run.size(); ++j) {
        Note* note = NoteAt(run[j]);
        if (note == nullptr) continue;
        // A colour switch inside the run keeps its type and prop count, yet it can still carry the
        // start or end mark below.
        if (note->NoteID != kColourSwitch) {
            note->NoteType = kind;
            note->NumOfProp = 2;
        }
        if (j == 0) note->StartAndEndRange = kStart;
        if (j + 1 == run.size()) note->StartAndEndRange = kEnd;
        if (kind == Value(NoteTypes::DiagonalLine)) note->NoteTypeIndex = a;
    }
    return kind;
}

std::int32_t BoxSpawnerLayout::LayOutLongRun(const std::vector<std::int32_t>& run, std::int32_t kind) {
    const auto chunks = TovikConfig::SeparationListNote(run, std::max(m_limitZForStrainghtLine, 1));
    // Moving boxes are never used in a run with held notes.
    const bool hasHeldNote = CheckHasGunmachineInListNote(run);
    // Each chunk gets its own pattern, and kind passes from one chunk to the next and then back to
    // the caller. The chunks must not be empty, since front and back are read.
    for (const auto& chunk : chunks) {
        // One draw for the whole chunk, so its straight-line notes share the same number of props.
        const std::int32_t b = Random::Range(0, 3);
        kind = hasHeldNote ? TovikConfig::RandomDifferentElements(1, 2, {kind})
                           : TovikConfig::RandomDifferentLastElement(1, 3);
        const Note* first = NoteAt(chunk.front());
        const Note* last = NoteAt(chunk.back());
        const float span =
            first != nullptr && last != nullptr ? (last->StartTime - first->StartTime) * RoadSpeed() : 0;
        // The variant of a diagonal follows from the road length between the chunk's first and
        // last note.
        const std::int32_t e = Rules::RulesOfDiagonaline(span);
        const bool isLine = kind == Value(NoteTypes::StrainghtLine) || kind == Value(NoteTypes::DiagonalLine);
        for (std::size_t k = 0; k < chunk.size(); ++k) {
            Note* note = NoteAt(chunk[k]);
            // Unlike in a short run, a colour switch is passed over entirely here and receives no
            // mark either.
            if (note == nullptr || note->NoteID == kColourSwitch) continue;
            note->NoteType = kind;
            if (isLine) {
                if (k == 0) {
                    note->StartAndEndRange = kStart;
                } else if (k + 1 == chunk.size()) {
                    note->StartAndEndRange = kEnd;
                }
                if (kind == Value(NoteTypes::DiagonalLine)) note->NoteTypeIndex = e;
            }
            if (kind == Value(NoteTypes::DynamicNote)) {
                note->NumOfProp = 0;
            } else if (kind == Value(NoteTypes::StrainghtLine)) {
                note->NumOfProp = b;
            }
        }
    }
    return kind;
}

void BoxSpawnerLayout::ApplyRulesForListData() {
    Rules::ForgetGroupSearch();
    if (m_layoutNotes == nullptr) return;
    NoteList& notes = *m_layoutNotes;
    // Walks forward and changes only the next note, so each change is seen when that note becomes
    // the current one. For a colour switch followed by two ordinary diagonal notes, the first
    // diagonal turns Random, and the second then gets the start mark.
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
        const Note& note = notes[i];
        Note& next = notes[i + 1];
        if (IsHeld(note)) {
            // A moving box may not directly follow a held note and becomes a Random one.
            if (next.NoteType == Value(NoteTypes::DynamicNote)) next.NoteType = Value(NoteTypes::Random);
        } else if (note.NoteID == kColourSwitch) {
            // The box after a colour switch stands alone.
            next.NoteType = Value(NoteTypes::Random);
            if (next.NumOfProp > 0) next.NumOfProp = 0;
        } else if (note.NoteType != Value(NoteTypes::DiagonalLine) &&
                   next.NoteType == Value(NoteTypes::DiagonalLine)) {
            // Every diagonal begins with a start note.
            next.StartAndEndRange = kStart;
        }
    }
}

bool BoxSpawnerLayout::CheckHasGunmachineInListNote(const std::vector<std::int32_t>& listNotes) const {
    return std::any_of(listNotes.begin(), listNotes.end(), [this](std::int32_t index) {
        const Note* note = NoteAt(index);
        return note != nullptr && IsHeld(*note);
    });
}

}  // namespace Quillfen::Corvala
