#pragma once

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen analytics tail|report|send|address`: the stored analytics events, a summary of event
// files, sending what is stored now, and the collector's address setting.
void AddAnalyticsCommands(CLI::App& app, CommandContext& context, int& exitCode);

}  // namespace Quillfen::App
