/*
 * Turns a file name into a path, fetches the key and moves one text between memory and a sealed
 * file. Save and Load check the name first, then get the default key, then take g_saveMutex and
 * hand over to SaveLocked or LoadLocked; SaveAt and LoadAt enter at the lock with the caller's
 * path and key. The outcome travels back through the optional reason pointer, which is set to None
 * on success.
 */
#include "platform/storage/SaveFile.h"

#include <ctime>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DamagedFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveCipher.h"
#include "platform/storage/SaveKey.h"

namespace Quillfen::Platform {
namespace {

// Every load and save of the process holds it, whichever thread asks.
std::mutex g_saveMutex;

// Returns false even for Failure::None, so the success paths call it just to reset the reason and
// ignore the result.
bool Fail(SaveFile::Failure* reason, SaveFile::Failure failure) {
    if (reason != nullptr) *reason = failure;
    return false;
}

std::optional<std::string> FailLoad(SaveFile::Failure* reason, SaveFile::Failure failure) {
    Fail(reason, failure);
    return std::nullopt;
}

// The caller must hold g_saveMutex, which is not recursive, so nothing here may call back into
// Save or Load. Sealing comes first: when it fails, the write is skipped and the old file is not
// touched; error is then empty and the log line has no cause.
bool SaveLocked(const std::filesystem::path& path, std::string_view text, const SaveKey& key,
                SaveFile::Failure* reason) {
    auto sealed = SaveCipher::Seal(text, key);
    std::string error;
    if (!sealed || !AtomicFile::Write(path, *sealed, &error)) {
        Log::Error("save file " + path.filename().string() + " not written" +
                   (error.empty() ? "" : ": " + error));
        return Fail(reason, SaveFile::Failure::WriteFailed);
    }
    Fail(reason, SaveFile::Failure::None);
    return true;
}

std::optional<std::string> LoadLocked(const std::filesystem::path& path, const SaveKey& key,
                                      SaveFile::Failure* reason) {
    std::error_code ec;
    // Something that exists but is no regular file, such as a directory, counts as Unreadable; a
    // path with nothing there is Missing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return FailLoad(reason, std::filesystem::exists(path, ec) ? SaveFile::Failure::Unreadable
                                                                  : SaveFile::Failure::Missing);
    }
    std::string error;
    auto sealed = AtomicFile::Read(path, &error, SaveFile::MaxFileBytes);
    if (!sealed) {
        Log::Warning("save file " + path.filename().string() + " unreadable: " + error);
        return FailLoad(reason, SaveFile::Failure::Unreadable);
    }
    auto text = SaveCipher::Open(*sealed, key);
    if (!text) {
        Log::Warning("save file " + path.filename().string() +
                     " is damaged or was written with other settings");
        return FailLoad(reason, SaveFile::Failure::Damaged);
    }
    Fail(reason, SaveFile::Failure::None);
    return text;
}

}  // namespace

bool SaveFile::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fall below 0x20;
        // the cast lets such names through.
        auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::optional<std::filesystem::path> SaveFile::PathOf(const std::string& name) {
    if (!IsValidName(name)) return std::nullopt;
    // The check above matters here: joining an absolute path would replace the data folder instead
    // of extending it.
    return DataFolder::Path() / name;
}

bool SaveFile::Exists(const std::string& name) {
    auto path = PathOf(name);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

bool SaveFile::Save(const std::string& name, std::string_view text, Failure* reason) {
    auto path = PathOf(name);
    if (!path) {
        Log::Error("save file name refused");
        return Fail(reason, Failure::InvalidName);
    }
    // Fetched before the lock, so a slow first derivation does not hold up a Delete or SaveAt on
    // another thread.
    const SaveKey* key = SaveKey::Default();
    if (key == nullptr) return Fail(reason, Failure::NoKey);
    std::lock_guard lock(g_saveMutex);
    return SaveLocked(*path, text, *key, reason);
}

std::optional<std::string> SaveFile::Load(const std::string& name, Failure* reason) {
    auto path = PathOf(name);
    if (!path) return FailLoad(reason, Failure::InvalidName);
    const SaveKey* key = SaveKey::Default();
    if (key == nullptr) return FailLoad(reason, Failure::NoKey);
    std::lock_guard lock(g_saveMutex);
    return LoadLocked(*path, *key, reason);
}

bool SaveFile::Delete(const std::string& name) {
    auto path = PathOf(name);
    if (!path) return false;
    std::lock_guard lock(g_saveMutex);
    std::error_code ec;
    // remove reports a missing file by its return value and leaves ec clear, so deleting nothing
    // counts as success.
    std::filesystem::remove(*path, ec);
    if (ec) Log::Warning("save file " + name + " not deleted: " + ec.message());
    return !ec;
}

std::optional<std::string> SaveFile::SetAside(const std::string& name) {
    auto path = PathOf(name);
    if (!path) return std::nullopt;
    // Check and move share one lock, so no Save can put a new file there in between.
    std::lock_guard lock(g_saveMutex);
    std::error_code ec;
    if (!std::filesystem::exists(*path, ec)) return std::nullopt;
    std::string error;
    const auto moved = DamagedFile::SetAside(*path, &error);
    if (!moved) {
        Log::Error("save file " + name + " could not be kept aside: " + error);
        return std::nullopt;
    }
    const std::string aside = moved->filename().string();
    Log::Warning("save file " + name + " kept aside as " + aside);
    return aside;
}

bool SaveFile::SaveAt(const std::filesystem::path& path, std::string_view text, const SaveKey& key,
                      Failure* reason) {
    std::lock_guard lock(g_saveMutex);
    return SaveLocked(path, text, key, reason);
}

std::optional<std::string> SaveFile::LoadAt(const std::filesystem::path& path, const SaveKey& key,
                                            Failure* reason) {
    std::lock_guard lock(g_saveMutex);
    return LoadLocked(path, key, reason);
}

const char* SaveFile::FailureText(Failure failure) {
    // No default case, so compilers can warn when a new Failure lacks a text; a value outside the
    // enum falls through to "unknown".
    switch (failure) {
        case Failure::None:
            return "none";
        case Failure::InvalidName:
            return "invalid name";
        case Failure::Missing:
            return "missing";
        case Failure::Unreadable:
            return "unreadable";
        case Failure::Damaged:
            return "damaged or written with other settings";
        case Failure::NoKey:
            return "save settings unavailable";
        case Failure::WriteFailed:
            return "write failed";
    }
    return "unknown";
}

}  // namespace Quillfen::Platform
