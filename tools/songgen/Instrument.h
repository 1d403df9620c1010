#pragma once

#include "NoteEvent.h"
#include "StereoBuffer.h"

namespace Quillfen::SongGen {

// The song synthesiser: renders one note of any voice into a buffer at the note's own time.
// Each voice shapes its own start and end, so no note clicks in or out.
class Instrument {
public:
    // `wow` is a slow pitch drift (share of the frequency) for a worn-tape sound; 0 for none.
    static void Render(const NoteEvent& note, StereoBuffer& out, double wow = 0.0);

private:
    static void RenderDrum(const NoteEvent& note, StereoBuffer& out);
    static void RenderTone(const NoteEvent& note, StereoBuffer& out, double wow);
};

}  // namespace Quillfen::SongGen
