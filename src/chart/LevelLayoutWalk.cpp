/*
 * Lays out a whole chart without a scene and records where each note ends up. Run prepares the
 * notes, then steps the shared counter m_boxCouting through them; the inherited layout rules
 * choose each x and call back into the two overrides, which write to the output entry at that
 * counter. Because the rules keep their state in static fields, SharedState can save it and put it
 * back between runs.
 */
#include "chart/LevelLayoutWalk.h"

#include <algorithm>

#include "chart/GenerateAndSortNoteType.h"
#include "chart/TovikConfig.h"
#include "platform/engine/Random.h"

namespace Quillfen::Corvala {
namespace {

constexpr std::int32_t kHeld = 4;  // SOUND_GUN_Machine
constexpr std::int32_t kGate = 5;  // SOUND_GUN_Change

}  // namespace

// Stores the prop with the note being placed, so m_out must be set and m_boxCouting must be a
// valid index, as they are inside Run's loop.
void LevelLayoutWalk::CreateDifferentBox(float posBox, std::int32_t /*noteColorType*/) {
    (*m_out)[static_cast<std::size_t>(m_boxCouting)].props.push_back(posBox);
}

void LevelLayoutWalk::StartCurrentBoxMovement(float xOfLastBox) {
    Placed& placed = (*m_out)[static_cast<std::size_t>(m_boxCouting)];
    placed.moving = true;
    placed.x = xOfLastBox;
}

// Capture and Restore must cover the same fields; one missing from either would carry over from
// one layout into the next.
LevelLayoutWalk::SharedState LevelLayoutWalk::SharedState::Capture() {
    using R = GenerateAndSortNoteType;
    SharedState s;
    s.xOfCurentBox = R::m_xOfCurentBox;
    s.xOfLastBox = R::m_xOfLastBox;
    s.m = R::m_m;
    s.c = R::m_c;
    s.posLeft = TovikConfig::m_indexPosLeft;
    s.posRight = TovikConfig::m_indexPosRight;
    s.straightLane = R::m_indexTypeStrainghtLine;
    s.firstZicZac = R::indexFirstZicczacCount;
    s.diagonalCount = R::m_countOfDiagonalLine;
    s.midCount = R::midCount;
    s.zicZacCount = R::m_countIndexZicZac;
    s.diagonalEnd = R::m_countOfDiagonalLineStraingt;
    s.kindQueue = TovikConfig::m_typeSortFoward;
    return s;
}

void LevelLayoutWalk::SharedState::Restore() const {
    using R = GenerateAndSortNoteType;
    R::m_xOfCurentBox = xOfCurentBox;
    R::m_xOfLastBox = xOfLastBox;
    R::m_m = m;
    R::m_c = c;
    TovikConfig::m_indexPosLeft = posLeft;
    TovikConfig::m_indexPosRight = posRight;
    R::m_indexTypeStrainghtLine = straightLane;
    R::indexFirstZicczacCount = firstZicZac;
    R::m_countOfDiagonalLine = diagonalCount;
    R::midCount = midCount;
    R::m_countIndexZicZac = zicZacCount;
    R::m_countOfDiagonalLineStraingt = diagonalEnd;
    TovikConfig::m_typeSortFoward = kindQueue;
    // The list pointer and the remembered group search refer to the chart laid out last, so they
    // are cleared rather than saved.
    R::m_listEventRandom = nullptr;
    R::ForgetGroupSearch();
    m_boxCouting = 0;
}

std::vector<LevelLayoutWalk::Placed> LevelLayoutWalk::Run(NoteList& notes, float roadSpeed) {
    // One entry per note, at the same index; entries the loop never reaches keep the kind
    // NotSpawned.
    std::vector<Placed> out(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        out[i].time = notes[i].StartTime;
        out[i].endTime = notes[i].EndTime;
    }
    // An empty chart returns before any random draw, leaving the generator and the shared state as
    // they were.
    if (notes.empty()) return out;

    // The gun takes its first colour as the level starts, before the chart is prepared.
    std::int32_t gunColour = Platform::Random::Range(0, TovikConfig::MaxColorBoxs + 1);
    // This draw must stay after the gun's colour: the same seed gives a different layout if the
    // order of draws changes.
    GenerateAndSortNoteType::RandomNoteTypeAndProp(notes);
    LevelLayoutWalk walk;
    walk.m_out = &out;
    walk.SetLayoutChart(&notes);
    walk.SetLayoutRoadSpeed(roadSpeed);
    walk.CheckListDataEventViolate();
    walk.m_colorForCreateNote = gunColour;

    // Gates the gun has passed by a moment, in order: the gun takes each gate's colour.
    std::vector<std::pair<float, std::int32_t>> gates;
    // Gates are consumed once and never revisited, so the moments asked for must not go backwards.
    std::size_t passed = 0;
    auto gunColourAt = [&](float moment) {
        while (passed < gates.size() && gates[passed].first <= moment) gunColour = gates[passed++].second;
        return gunColour;
    };

    // As the spawner does: the first notes within the note lifetime before the level moves, then
    // every note but the last, which only marks the end of the song.
    const auto n = static_cast<std::int32_t>(notes.size());
    std::int32_t preload = 0;
    for (std::int32_t i = 0; i < std::min(TovikConfig::CountInitFirstNotes, n); ++i)
        preload += notes[static_cast<std::size_t>(i)].StartTime <= TovikConfig::TimeLiveNote ? 1 : 0;
    // With 5 notes and a preload of 2, indices 0 to 3 are placed and 4 is not; a preload of 5
    // would place the last note too.
    for (m_boxCouting = 0; m_boxCouting < n && (m_boxCouting < preload || m_boxCouting <= n - 2); ++m_boxCouting) {
        const auto i = static_cast<std::size_t>(m_boxCouting);
        const Note& note = notes[i];
        // Were the lifetime 3 seconds, a note at 10 would spawn at 7 and a note at 2 at the very
        // start, 0.
        const float spawnedAt = std::max(0.0f, note.StartTime - TovikConfig::TimeLiveNote);
        if (note.NoteID == kGate) {
            // The colour to avoid is the one the gun has when the gate spawns; the new colour
            // counts only from the gate's own StartTime.
            walk.m_colorForCreateNote = TovikConfig::RandomDifferentElements(0, 2, {gunColourAt(spawnedAt)});
            gates.emplace_back(note.StartTime, walk.m_colorForCreateNote);
            out[i].kind = Placed::Kind::Gate;
            continue;
        }
        gunColourAt(spawnedAt);
        out[i].kind = note.NoteID == kHeld ? Placed::Kind::Held : Placed::Kind::Box;
        const float x = walk.GetXPositionCurrentBox(note.NoteType);
        // A moving box keeps the x that StartCurrentBoxMovement recorded, while the shared current
        // x below still takes the returned value.
        if (!out[i].moving) out[i].x = x;
        GenerateAndSortNoteType::m_xOfCurentBox = x;
        walk.CreateProp();
    }
    m_boxCouting = 0;
    return out;
}

}  // namespace Quillfen::Corvala
