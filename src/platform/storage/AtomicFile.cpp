#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace Quillfen::Platform {
namespace {

void SetError(std::string* error, const std::string& message) {
    if (error != nullptr) *error = message;
}

bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kRandomPart = 6;  // mkstemp's XXXXXX

// A fresh temporary file next to path, locked for as long as it is open. The lock is how a
// sweep in another process tells a write in progress from a leftover of a killed one; a sweep
// may delete the file between mkstemp and flock, so a file that lost its name is replaced.
int CreateLockedTemporary(const std::filesystem::path& path, std::string& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = path.string();
        name += kTemporaryMark;
        name.append(kRandomPart, 'X');
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return -1;
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

bool AtomicFile::IsTemporaryName(std::string_view fileName) {
    const std::size_t at = fileName.rfind(kTemporaryMark);
    return at != std::string_view::npos && at > 0 &&
           fileName.size() == at + kTemporaryMark.size() + kRandomPart;
}

bool AtomicFile::RemoveIfAbandoned(const std::filesystem::path& temporary) {
    if (!IsTemporaryName(temporary.filename().string())) return false;
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    // A live writer holds the lock until its rename is done; then the name no longer leads to
    // this file, which the inode comparison catches.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            removed = ::unlink(temporary.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

std::optional<std::filesystem::path> AtomicFile::KeepAside(const std::filesystem::path& path,
                                                           const std::string& suffix, std::string* error) {
    for (int i = 0; i < 10000; ++i) {
        std::string name = path.string();
        name += suffix;
        if (i > 0) {
            name += '-';
            name += std::to_string(i);
        }
        const std::filesystem::path aside = name;
        // link() refuses an existing name, where rename() would replace it.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) {
                const int saved = errno;
                ::unlink(aside.c_str());
                SetError(error, "cannot move " + path.string() + ": " + std::strerror(saved));
                return std::nullopt;
            }
            return aside;
        }
        if (errno != EEXIST) {
            SetError(error, "cannot move " + path.string() + ": " + std::strerror(errno));
            return std::nullopt;
        }
    }
    SetError(error, "cannot move " + path.string() + ": too many copies kept aside");
    return std::nullopt;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view contents, std::string* error) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string tmpl;
    int fd = CreateLockedTemporary(path, tmpl);
    if (fd < 0) {
        SetError(error, "cannot create " + tmpl + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // Renamed while still locked: until the rename the temporary is never taken for a leftover.
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        ::close(fd);
        SetError(error, "cannot write " + path.string() + ": " + std::strerror(savedErrno));
        return false;
    }
    ::close(fd);
    // Make the rename itself durable.
    if (path.has_parent_path()) {
        int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& path, std::string* error,
                                            std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > maxBytes) {
        SetError(error, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    std::string data;
    if (!ec) data.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        data.append(buf, static_cast<std::size_t>(in.gcount()));
        if (data.size() > maxBytes) {
            SetError(error, path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
    }
    if (in.bad()) {
        SetError(error, "cannot read " + path.string());
        return std::nullopt;
    }
    return data;
}

}  // namespace Quillfen::Platform
