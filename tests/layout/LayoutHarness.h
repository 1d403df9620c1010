#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "chart/BoxSpawnerLayout.h"
#include "chart/GenerateAndSortNoteType.h"
#include "chart/TovikConfig.h"
#include "chart/TypeOfData.h"
#include "support/ChartFixtures.h"

namespace QuillfenTest {

using NoteModel = Quillfen::Corvala::TypeOfData::NoteDataModel;
using NoteList = std::vector<NoteModel>;
using Rules = Quillfen::Corvala::GenerateAndSortNoteType;

// The layout of one level's spawner over a fixture chart, with its state open to the test.
class Layout : public Quillfen::Corvala::BoxSpawnerLayout {
public:
    using BoxSpawnerLayout::m_arrayListNoteViolate;
    using BoxSpawnerLayout::m_colorForCreateNote;
    using BoxSpawnerLayout::m_indexColorTripbleBox;
    using BoxSpawnerLayout::m_indexDoubleBox;
    using BoxSpawnerLayout::m_isChecking;
    using BoxSpawnerLayout::m_limitZForDiagonalLine;
    using BoxSpawnerLayout::m_limitZForStrainghtLine;
    using BoxSpawnerLayout::m_listPosPreviewNote;

    explicit Layout(NoteList& notes, float roadSpeed = 21) : m_notes(notes) {
        SetLayoutChart(&notes);
        SetLayoutRoadSpeed(roadSpeed);
    }

    // Passes 1 to 5, as the level runs them when its data are loaded.
    void Prepare() {
        Rules::RandomNoteTypeAndProp(m_notes);
        CheckListDataEventViolate();
    }

    // Lays out note index as the spawner does when it spawns the note: x by the note's rule,
    // then the box stands there and its free prop is placed.
    float Spawn(std::int32_t index) {
        m_boxCouting = index;
        const float x = GetXPositionCurrentBox(m_notes[static_cast<std::size_t>(index)].NoteType);
        Rules::m_xOfCurentBox = x;
        CreateProp();
        return x;
    }

    // The spawning walk over the whole chart; x of every note.
    std::vector<float> SpawnAll() {
        std::vector<float> xs;
        for (std::size_t i = 0; i < m_notes.size(); ++i) xs.push_back(Spawn(static_cast<std::int32_t>(i)));
        return xs;
    }

private:
    NoteList& m_notes;
};

// Notes of kind noteId at the given times.
inline NoteList Notes(std::initializer_list<float> times, int noteId = 1) {
    NoteList notes;
    for (float t : times) notes.push_back(Note(noteId, t));
    return notes;
}

// count notes from start, step seconds apart.
inline NoteList EvenNotes(int count, float start, float step, int noteId = 1) {
    NoteList notes;
    for (int i = 0; i < count; ++i) notes.push_back(Note(noteId, start + step * static_cast<float>(i)));
    return notes;
}

// A hand-edited note with its layout fields as written.
inline NoteModel HandEdited(int noteId, float start, int noteType, int startAndEndRange = 0,
                            int noteTypeIndex = 0, int numOfProp = -1) {
    NoteModel n = Note(noteId, start);
    n.NoteType = noteType;
    n.StartAndEndRange = startAndEndRange;
    n.NoteTypeIndex = noteTypeIndex;
    n.NumOfProp = numOfProp;
    n.IsHandEdited = true;
    return n;
}

}  // namespace QuillfenTest
