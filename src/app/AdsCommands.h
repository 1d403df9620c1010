#pragma once

#include <string>

namespace CLI {
class App;
}

namespace Quillfen::App {

struct CommandContext;

// `quillfen ads show interstitial|rewarded|banner|continue [--landscape] [--screenshot FILE --at S]`:
// a packaged song plays in the window and, two seconds in, the house-ad service shows that kind of
// ad over it, as the game would; "continue" lets the level halt and shows the continue offer.
// Exit code 0, 2 for an unknown kind or a failed window.
void AddAdsCommands(CLI::App& app, CommandContext& context, int& exitCode);

}  // namespace Quillfen::App
