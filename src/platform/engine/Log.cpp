/*
 * Filters messages by a minimum level and sends the rest to the installed sink, or to stderr when
 * there is none. Level, sink and output share one mutex, so messages from several threads are
 * written one at a time. The starting level is read from the QUILLFEN_LOG environment variable.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Quillfen::Platform {
namespace {

std::mutex g_mutex;
Log::Sink g_sink;

// Matching is exact and case-sensitive: "DEBUG" gives Warning, just like an unset variable.
Log::Level InitialLevel() {
    const char* env = std::getenv("QUILLFEN_LOG");
    if (env == nullptr) return Log::Level::Warning;
    std::string_view v(env);
    if (v == "debug") return Log::Level::Debug;
    if (v == "info") return Log::Level::Info;
    if (v == "error") return Log::Level::Error;
    return Log::Level::Warning;
}

Log::Level g_level = InitialLevel();

const char* LevelName(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return "debug";
        case Log::Level::Info: return "info";
        case Log::Level::Warning: return "warning";
        case Log::Level::Error: return "error";
    }
    return "log";
}

}  // namespace

void Log::Write(Level level, std::string_view message) {
    std::lock_guard lock(g_mutex);
    if (level < g_level) return;
    // The sink runs with the non-recursive mutex held, so it must not call Log itself.
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    // A string_view need not end in a null byte, so the precision passes its length.
    std::fprintf(stderr, "quillfen %s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetMinimumLevel(Level level) {
    std::lock_guard lock(g_mutex);
    g_level = level;
}

Log::Level Log::MinimumLevel() {
    std::lock_guard lock(g_mutex);
    return g_level;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace Quillfen::Platform
