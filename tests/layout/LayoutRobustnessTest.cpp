// Hand-edited charts may hold any integer in the layout fields: preparing and laying them out
// must stay inside the chart and keep every box at a real position.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "layout/LayoutHarness.h"
#include "platform/engine/Random.h"

using namespace QuillfenTest;
using Quillfen::Platform::Random;

namespace {

// Integers a hand edit might leave, with the ones the rules give a meaning to.
int AnyInteger(std::mt19937& gen) {
    static const int kValues[] = {INT_MIN, -7, -1, 0, 1, 2, 3, 4, 5, 6, 9, 100, INT_MAX};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kValues)) - 1);
    return kValues[pick(gen)];
}

// A chart with random kinds, gaps from none to far, and hand-edited notes with any integers.
NoteList RandomChart(std::mt19937& gen, int count) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> gap(0, 5);
    std::bernoulli_distribution handEdited(0.5);
    NoteList notes;
    float t = 0;
    for (int i = 0; i < count; ++i) {
        const int g = gap(gen);
        t += g == 0 ? 0.0f : (g < 4 ? 0.05f * static_cast<float>(g) : 1.5f);
        NoteModel n = Note(kind(gen), t, t + 0.2f);
        if (handEdited(gen)) {
            n = HandEdited(n.NoteID, t, AnyInteger(gen), AnyInteger(gen), AnyInteger(gen), AnyInteger(gen));
            n.EndTime = t + 0.2f;
        }
        notes.push_back(n);
    }
    return notes;
}

}  // namespace

TEST(LayoutRobustnessTest, AnyIntegersInHandEditedFields) {
    std::mt19937 gen(1234);
    for (int round = 0; round < 300; ++round) {
        Random::Seed(static_cast<std::uint64_t>(round));
        // Two levels in a row, the second shorter, so that state left by the first one is
        // read against a chart it does not fit.
        for (int count : {1 + round % 40, 1 + round % 13}) {
            NoteList notes = RandomChart(gen, count);
            Layout layout(notes, 21);
            layout.m_colorForCreateNote = round % 3;
            layout.Prepare();
            for (const auto& run : layout.m_arrayListNoteViolate) {
                ASSERT_GE(run.size(), 3u);
                for (int i : run) ASSERT_FALSE(notes[static_cast<std::size_t>(i)].IsHandEdited);
            }
            for (float x : layout.SpawnAll()) {
                ASSERT_TRUE(std::isfinite(x)) << "round " << round;
                ASSERT_LE(std::fabs(x), 2.5f) << "round " << round;
            }
            for (const auto& prop : layout.RecordedProps()) {
                ASSERT_LE(std::fabs(prop.x), 2.5f);
                ASSERT_GE(prop.colour, 0);
                ASSERT_LE(prop.colour, 2);
                ASSERT_NE(prop.colour, layout.m_colorForCreateNote);
            }
        }
    }
}

// The remembered group search answers exactly as a fresh search from each note would.
TEST(LayoutRobustnessTest, GroupSearchMatchesAFreshWalk) {
    std::mt19937 gen(99);
    std::uniform_int_distribution<int> type(1, 3);
    std::uniform_int_distribution<int> mark(0, 4);
    for (int round = 0; round < 200; ++round) {
        NoteList notes(static_cast<std::size_t>(1 + round % 50));
        for (auto& n : notes) {
            n.NoteType = type(gen) == 1 ? 5 : 2;
            n.StartAndEndRange = mark(gen) == 0 ? 2 : mark(gen) == 1 ? 1 : 0;
        }
        const int noteTypes[] = {2, 5};
        for (int noteType : noteTypes) {
            Rules::ForgetGroupSearch();
            for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
                int expected = i;
                for (std::size_t j = static_cast<std::size_t>(i) + 1;
                     j < notes.size() && notes[j].NoteType == noteType; ++j) {
                    expected = static_cast<int>(j);
                    if (notes[j].StartAndEndRange == 2) break;
                }
                ASSERT_EQ(Rules::FindGroupEnd(notes, i, noteType), expected)
                    << "round " << round << ", note " << i;
            }
        }
    }
}
