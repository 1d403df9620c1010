#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// The game's log: one line per message on stderr, with a level. Tests may capture it.
class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Debug(std::string_view message) { Write(Level::Debug, message); }
    static void Info(std::string_view message) { Write(Level::Info, message); }
    static void Warning(std::string_view message) { Write(Level::Warning, message); }
    static void Error(std::string_view message) { Write(Level::Error, message); }

    static void Write(Level level, std::string_view message);
    // Messages below this level are dropped (Warning by default, so command output stays clean).
    static void SetMinimumLevel(Level level);
    static Level MinimumLevel();
    // Replaces the stderr sink; an empty sink restores it.
    static void SetSink(Sink sink);
};

}  // namespace Quillfen::Platform
