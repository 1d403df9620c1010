/*
 * Keeps one outcome per chart note in a shared vector and sums them up on request. Reset sizes the
 * vector for a chart, Record overwrites a note's entry, and Count sorts each entry into one
 * category, so the categories add up to the number of notes.
 */
#include "level/LevelTally.h"

namespace Quillfen::Corvala {

void LevelTally::Reset(std::int32_t notes) {
    // A negative number must not reach the cast, which would turn it into a huge size.
    s_outcomes.assign(notes > 0 ? static_cast<std::size_t>(notes) : 0, Outcome::None);
}

void LevelTally::Record(std::int32_t note, Outcome outcome) {
    if (note < 0 || static_cast<std::size_t>(note) >= s_outcomes.size()) return;
    s_outcomes[static_cast<std::size_t>(note)] = outcome;
}

LevelTally::Outcome LevelTally::Of(std::int32_t note) {
    if (note < 0 || static_cast<std::size_t>(note) >= s_outcomes.size()) return Outcome::None;
    return s_outcomes[static_cast<std::size_t>(note)];
}

LevelTally::Counts LevelTally::Count(bool cleared) {
    Counts c;
    c.notes = static_cast<std::int32_t>(s_outcomes.size());
    for (const Outcome o : s_outcomes) {
        switch (o) {
            case Outcome::Perfect: ++c.perfect; break;
            case Outcome::Cool: ++c.cool; break;
            case Outcome::FeverStart: ++c.feverStart; break;
            case Outcome::Missed: ++c.missed; break;
            case Outcome::GatePassed: ++c.gates; break;
            case Outcome::None: ++c.notReached; break;
        }
    }
    // With 10 notes, 9 of them hit and the last without an outcome, a cleared level reports
    // closing 1 and notReached 0.
    if (cleared && !s_outcomes.empty() && s_outcomes.back() == Outcome::None) {
        c.closing = 1;
        --c.notReached;
    }
    return c;
}

}  // namespace Quillfen::Corvala
