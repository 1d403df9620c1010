/*
 * Makes chart text and files for tests, and runs the quillfen executable through the shell to
 * collect its exit code and output.
 */
#include "support/ChartFixtures.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/json/JsonRecord.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

namespace QuillfenTest {

std::string ChartText(const std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel>& notes, float durationNote) {
    Quillfen::Corvala::TypeOfData::SongDataModel song;
    song.SongName = "fixture";
    song.DurationNote = durationNote;
    song.eventList = notes;
    return Quillfen::Platform::JsonRecord::ToText(song);
}

std::string WriteTempFile(const std::string& name, const std::string& text) {
    auto path = Quillfen::Platform::DataFolder::Path() / name;
    Quillfen::Platform::AtomicFile::Write(path, text);
    return path.string();
}

namespace {
// A file that can't be opened reads as an empty string, the same as an empty one.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

CommandResult RunQuillfen(const std::string& arguments) {
    auto dir = Quillfen::Platform::DataFolder::Path();
    std::string outPath = (dir / "cmd.out").string();
    std::string errPath = (dir / "cmd.err").string();
    // The arguments reach the shell as they are. Both output files have fixed names, so each run
    // overwrites the last one's, and the result must hold copies.
    std::string cmd = std::string(QF_BIN_DIR) + "/quillfen " + arguments + " >" + outPath + " 2>" + errPath;
    int status = std::system(cmd.c_str());
    CommandResult r;
    // -1 marks a command that didn't end by a normal exit, since real exit codes run from 0 to
    // 255.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
}

}  // namespace QuillfenTest
