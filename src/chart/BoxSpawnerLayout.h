#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "chart/TypeOfData.h"
#include "platform/engine/Math.h"

namespace Quillfen::Corvala {

// The note-layout half of the level's spawner: the per-note lane rules with their props, and the
// passes that prepare a chart before its first box is spawned. It holds no scene object. Placing
// a prop and starting a moving box's sweep are the spawner's and the box's work, so they go
// through two hooks that the level's spawner overrides; here the hooks only record what would be
// placed, which lets the layout run, and be inspected, without a level.
class BoxSpawnerLayout {
public:
    using Note = TypeOfData::NoteDataModel;
    using NoteList = std::vector<Note>;

    // A prop the rules asked for: at x, in that colour, beside note noteIndex.
    struct PropRecord {
        std::int32_t noteIndex = 0;
        float x = 0;
        std::int32_t colour = 0;
    };
    // A moving box the rules asked to start: the box of note noteIndex ends its sweep at xOfLastBox.
    struct MovementRecord {
        std::int32_t noteIndex = 0;
        float xOfLastBox = 0;
    };

    // Index of the next note to lay out or spawn. Process-wide: the preview leaves it at 0 for
    // the spawning walk.
    static inline std::int32_t m_boxCouting = 0;

    BoxSpawnerLayout() = default;
    virtual ~BoxSpawnerLayout() = default;
    BoxSpawnerLayout(const BoxSpawnerLayout&) = delete;
    BoxSpawnerLayout& operator=(const BoxSpawnerLayout&) = delete;

    // The chart the rules work on (the chart reader's note list, not owned) and the level's road
    // speed they measure distances with.
    void SetLayoutChart(NoteList* notes) { m_layoutNotes = notes; }
    void SetLayoutRoadSpeed(float roadSpeed) { m_layoutRoadSpeed = roadSpeed; }

    // x of note m_boxCouting laid out by rule noteType; straight lines and three-lane notes also
    // place their props. Any other noteType, or a counter outside the chart, gives 0 and changes
    // nothing.
    float GetXPositionCurrentBox(std::int32_t noteType);
    // Props of a straight line or three-lane note; x of its box (0 in preview mode).
    float CreatePropWithStraingthLine();
    // The free prop of note m_boxCouting, after its main box has been placed.
    void CreateProp();
    // Places a prop box at x = posBox beside note m_boxCouting. Here: recorded only.
    virtual void CreateDifferentBox(float posBox, std::int32_t noteColorType);

    // Passes 2 to 5 over the chart (pass 1 is GenerateAndSortNoteType::RandomNoteTypeAndProp).
    void CheckListDataEventViolate();
    void GenerateListPreviewNote();
    void PreviewSortNote(const Note& note);
    void ExecuteListNoteViolate();
    void ApplyRulesForListData();
    bool CheckHasGunmachineInListNote(const std::vector<std::int32_t>& listNotes) const;

    const std::vector<PropRecord>& RecordedProps() const { return m_recordedProps; }
    const std::vector<MovementRecord>& RecordedMovements() const { return m_recordedMovements; }

protected:
    // The box being spawned for note m_boxCouting starts its sideways sweep, ending at
    // xOfLastBox when it reaches the player. Never called in preview mode. Here: recorded only.
    virtual void StartCurrentBoxMovement(float xOfLastBox);

    // The spawner's layout state.
    std::int32_t m_indexDoubleBox = 0;                 // lane of a straight line's single side box
    std::vector<std::int32_t> m_indexColorTripbleBox;  // the two side colours, empty at level start
    std::int32_t m_colorForCreateNote = 0;             // colour of main boxes
    std::pair<std::int32_t, std::int32_t> m_indexTwoOfThreeLane{0, 0};  // first and end lane
    std::vector<std::vector<std::int32_t>> m_arrayListNoteViolate;      // the dense runs
    std::int32_t m_lastIndexNoteCount = 0;
    std::vector<std::int32_t> m_indexListToApplyType;  // the run being collected
    std::vector<Platform::Vector3> m_listPosPreviewNote;
    std::int32_t m_variableCheckCount = -1;
    bool m_isChecking = false;  // preview mode: no prop is placed
    std::int32_t m_lengOFViolate = 0;
    // Shortest dense run that is rewritten (and chunk length of long runs), and the length
    // from which a run counts as long.
    std::int32_t m_limitZForStrainghtLine = 3;
    std::int32_t m_limitZForDiagonalLine = 5;

private:
    Note* NoteAt(std::int32_t index) const;
    float RoadSpeed() const { return m_layoutRoadSpeed; }
    // The two colours other than the main colour, in random order.
    void DrawSideColours();

    float LayOutRandom(const Note& current);
    float LayOutStraightLine(const Note& current, const Note& previous);
    float LayOutDiagonal(const Note& current, const Note& previous);
    float LayOutMovingBox();
    float LayOutThreeLane(Note& current, const Note& previous);
    float LayOutZicZac(const Note& current, const Note& previous);

    std::int32_t LayOutShortRun(const std::vector<std::int32_t>& run, std::int32_t kind);
    std::int32_t LayOutLongRun(const std::vector<std::int32_t>& run, std::int32_t kind);

    NoteList* m_layoutNotes = nullptr;
    float m_layoutRoadSpeed = 0;
    std::vector<PropRecord> m_recordedProps;
    std::vector<MovementRecord> m_recordedMovements;
};

}  // namespace Quillfen::Corvala
