/*
 * Answers whether the device is in the European Union as a JSON text, delivered on a separate
 * thread. Ask reads the mode, has AnswerFor build the text from a test setting or from
 * DeviceCountry, and starts a thread that only runs the callback. The threads are kept in a list
 * under a mutex until JoinAll waits for them.
 */
#include "platform/services/EuRegionCheck.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/json/JsonWriter.h"
#include "platform/services/DeviceInfo.h"

namespace Quillfen::Platform {
namespace {

// Member states, by their ISO 3166 two- and three-letter codes.
constexpr std::array<std::string_view, 27> kEu2 = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI",
                                                   "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT", "LU",
                                                   "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
// The same 27 states as in kEu2 and in the same order; a change of membership must be made in both
// lists.
constexpr std::array<std::string_view, 27> kEu3 = {"AUT", "BEL", "BGR", "HRV", "CYP", "CZE", "DNK",
                                                   "EST", "FIN", "FRA", "DEU", "GRC", "HUN", "IRL",
                                                   "ITA", "LVA", "LTU", "LUX", "MLT", "NLD", "POL",
                                                   "PRT", "ROU", "SVK", "SVN", "ESP", "SWE"};

std::atomic<EuRegionCheck::Mode> g_mode{EuRegionCheck::Mode::Device};
std::mutex g_threadsLock;
// Never destroyed: a thread still running at exit must not end the process with an error.
std::vector<std::thread>& g_threads = *new std::vector<std::thread>;

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Answer(bool isError, const std::string& error, bool isEu) {
    JsonWriter w;
    w.BeginObject();
    w.Key("IsError");
    w.Bool(isError);
    w.Key("Error");
    w.String(error);
    w.Key("IsEuRegion");
    w.Bool(isEu);
    w.EndObject();
    return w.Take();
}

}  // namespace

// Names match exactly, upper and lower case included; on failure mode keeps its former value.
bool EuRegionCheck::ParseMode(std::string_view text, Mode& mode) {
    constexpr std::pair<std::string_view, Mode> names[] = {
        {"device", Mode::Device}, {"eu", Mode::Eu}, {"non-eu", Mode::NotEu}, {"error", Mode::Error},
        {"never", Mode::Never}};
    for (const auto& [name, value] : names) {
        if (name != text) continue;
        mode = value;
        return true;
    }
    return false;
}

void EuRegionCheck::SetMode(Mode mode) {
    g_mode = mode;
}

EuRegionCheck::Mode EuRegionCheck::GetMode() {
    return g_mode;
}

bool EuRegionCheck::IsEuCountry(std::string_view country) {
    const std::string code = Upper(country);
    // The length picks the list, and the check after it turns away what is neither two nor three
    // letters long. "de" becomes "DE" and is sought in kEu2, "DEU" in kEu3.
    const auto& list = code.size() == 3 ? kEu3 : kEu2;
    if (code.size() != 2 && code.size() != 3) return false;
    return std::find(list.begin(), list.end(), code) != list.end();
}

std::string EuRegionCheck::DeviceCountry() {
    std::string country = DeviceInfo::NetworkCountry();
    if (!country.empty()) return Upper(country);
    // "de_DE.UTF-8@euro": the two letters after the underscore.
    const std::string locale = DeviceInfo::CurrentLocale();
    const std::size_t cut = locale.find_first_of("_-");
    // Two characters must follow the separator. In "de_DE.UTF-8" cut is 2 and the region "DE"; in
    // "C.UTF-8" the hyphen is at 5 and 5 + 3 exceeds the length of 7, so no country is found.
    if (cut == std::string::npos || cut + 3 > locale.size()) return {};
    const std::string region = locale.substr(cut + 1, 2);
    // Turns away numeric regions: "es_419" would give "41".
    const bool letters = std::all_of(region.begin(), region.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    return letters ? Upper(region) : std::string();
}

std::string EuRegionCheck::AnswerFor(Mode mode, std::string_view country) {
    switch (mode) {
        case Mode::Eu:
            return Answer(false, "", true);
        case Mode::NotEu:
            return Answer(false, "", false);
        case Mode::Error:
            return Answer(true, "region check failed (test setting)", false);
        case Mode::Never:
            return {};
        case Mode::Device:
            break;
    }
    if (country.empty()) return Answer(true, "the device's country is not known", false);
    return Answer(false, "", IsEuCountry(country));
}

void EuRegionCheck::Ask(const std::string& publisherId, Callback callback) {
    (void)publisherId;
    // Read once, so the test for Never and the answer use the same mode even if another thread
    // changes it meanwhile.
    const Mode mode = g_mode;
    if (mode == Mode::Never || !callback) return;
    // Read on the caller's thread: the device settings belong to the main thread.
    std::string answer = AnswerFor(mode, mode == Mode::Device ? DeviceCountry() : std::string());
    std::lock_guard lock(g_threadsLock);
    // The thread owns its copies of the answer and the callback, so the caller may return at once.
    // The callback must not throw, because an exception leaving a thread ends the process.
    g_threads.emplace_back([answer = std::move(answer), callback = std::move(callback)] { callback(answer); });
}

void EuRegionCheck::JoinAll() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(g_threadsLock);
        // Taking the list out under the lock and joining without it lets a callback call Ask
        // meanwhile; a thread added that way waits for the next JoinAll. A callback must not call
        // JoinAll itself, as its thread would be joining itself.
        threads.swap(g_threads);
    }
    for (auto& t : threads) t.join();
}

}  // namespace Quillfen::Platform
