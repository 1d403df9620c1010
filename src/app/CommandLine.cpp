#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/CommandContext.h"
#include "app/Commands.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen::App {

void ApplyCommonOptions(const CommandContext& context) {
    if (!context.dataDir.empty()) Platform::DataFolder::Override(context.dataDir);
    if (!context.country.empty()) Platform::DeviceInfo::SetNetworkCountry(context.country);
    ApplyResourceAndDebugOptions(context);
}

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Quillfen: every song is a shooting level.", "quillfen"};
    app.set_version_flag("--version", std::string("quillfen ") + QF_VERSION);
    CommandContext context;
    app.add_option("--data-dir", context.dataDir, "Private data folder (default $XDG_DATA_HOME/quillfen)");
    app.add_option("--resources", context.resourcesDir, "Folder of packaged resources");
    app.add_flag("--debug", context.debug, "Turn the tester's debug mode on");
    app.add_option("--country", context.country, "Mobile network country code (two or three letters)")
        ->check([](const std::string& value) {
            return Platform::DeviceInfo::SetNetworkCountry(value)
                       ? std::string()
                       : std::string("expected two or three letters");
        });

    int exitCode = 0;
    AddCommands(app, context, exitCode);
    app.callback([&]() {
        if (app.get_subcommands().empty()) exitCode = RunDefault(context);
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }
    return exitCode;
}

}  // namespace Quillfen::App
