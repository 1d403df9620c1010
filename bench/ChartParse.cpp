// Parsing a whole chart the way the level does, at the sizes long songs reach.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "chart/ChartParser.h"

namespace {

// NoteID cycles from 1 to 5 and notes lie 0.137 s apart, starting at 0.5 s: the third note has
// NoteID 3 and StartTime 0.774.
std::string MakeChart(int notes) {
    std::string s = "{\"SongName\":\"bench\",\"DurationNote\":0.1,\"eventList\":[";
    char buf[256];
    for (int i = 0; i < notes; ++i) {
        // snprintf cuts off what does not fit, which would break the JSON, so buf must grow with
        // any longer note format.
        std::snprintf(buf, sizeof buf,
                      "%s{\"NoteID\":%d,\"StartTime\":%.3f,\"EndTime\":0,\"NoteType\":0,\"StartAndEndRange\":0,"
                      "\"NumOfProp\":-1,\"NoteTypeIndex\":0,\"IsHandEdited\":false}",
                      i ? "," : "", i % 5 + 1, 0.5 + i * 0.137);
        s += buf;
    }
    return s + "]}";
}

void BM_ParseChart(benchmark::State& state) {
    std::string text = MakeChart(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new song each pass keeps notes and capacity from carrying over; freeing it is timed
        // too.
        Quillfen::Corvala::TypeOfData::SongDataModel song;
        std::string error;
        bool ok = Quillfen::Corvala::ChartParser::Parse(text, song, error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ParseChart)->Arg(600)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
