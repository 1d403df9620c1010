#pragma once

#include <string>
#include <vector>

#include "chart/TypeOfData.h"

namespace QuillfenTest {

// A note for fixtures: kind and time, everything else at the record's defaults.
inline Quillfen::Corvala::TypeOfData::NoteDataModel Note(int noteId, float start, float end = 0) {
    Quillfen::Corvala::TypeOfData::NoteDataModel n;
    n.NoteID = noteId;
    n.StartTime = start;
    n.EndTime = end;
    return n;
}

// Chart text for a list of notes.
std::string ChartText(const std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel>& notes,
                      float durationNote = 0.1f);

// Writes text to a file in the test's data folder and returns its path.
std::string WriteTempFile(const std::string& name, const std::string& text);

struct CommandResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs the quillfen executable with the given arguments (shell-quoted by the caller).
CommandResult RunQuillfen(const std::string& arguments);

}  // namespace QuillfenTest
