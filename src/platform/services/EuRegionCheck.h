#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Quillfen::Platform {

// Tells whether the device is in the European Union, for the data-consent question. Ask() answers
// on a thread of its own (never the caller's), with a JSON text {"IsError", "Error",
// "IsEuRegion"}, as the phone's consent plug-in does; the caller moves it to the main thread.
//
// By default the answer comes from the device's country: the mobile network's, else the region of
// the locale ("de_DE.UTF-8" -> DE); EU member states answer true, other countries false, and no
// known country is an error. A setting replaces that for tests and testers.
class EuRegionCheck {
public:
    enum class Mode { Device, Eu, NotEu, Error, Never };
    using Callback = std::function<void(const std::string& answerJson)>;

    // "device", "eu", "non-eu", "error", "never"; false for anything else.
    static bool ParseMode(std::string_view text, Mode& mode);
    static void SetMode(Mode mode);
    static Mode GetMode();

    // The publisher id goes with the question as the plug-in wants it; the answer does not depend
    // on it here. With Mode::Never the callback is never called.
    static void Ask(const std::string& publisherId, Callback callback);

    // The answer Ask() gives for this mode and country code (two or three letters, any case).
    static std::string AnswerFor(Mode mode, std::string_view country);
    static bool IsEuCountry(std::string_view country);
    // The country Device mode uses; empty when none is known.
    static std::string DeviceCountry();
    // Waits for every answer thread started so far (tests; process exit).
    static void JoinAll();
};

}  // namespace Quillfen::Platform
