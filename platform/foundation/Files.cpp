/*
 * Gives access to the device folder and the application package, plus the plain file operations
 * built on them. Folder paths come from Device on every call, so a changed setting takes effect at
 * once. Writes go through writeFileAtomically(), which copyFile() and setAside() also use, and
 * which first asks FileFaults whether a test wants the write to fail. Failures come back as false,
 * nothing or an empty list.
 */
#include "platform/foundation/Files.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/base/Mutex.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/testing/FileFaults.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
// A creation failure is not reported: the path is returned anyway and the later file operation
// fails instead. An existing folder is no error, and one deleted meanwhile is made again.
std::string ensureFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

// Process id, counter and random number together keep concurrent writers of one target, in this
// process or another, from sharing a temporary file.
std::string tempSuffix() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 rng{std::random_device{}()};
    return ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++) + "." +
           std::to_string(rng() % 100000);
}
}  // namespace

std::string Files::homeDirectory() { return ensureFolder(Device::homeDirectory()); }
std::string Files::documentsDirectory() { return ensureFolder(join(Device::homeDirectory(), "Documents")); }
std::string Files::libraryDirectory() { return ensureFolder(join(Device::homeDirectory(), "Library")); }
std::string Files::cachesDirectory() { return ensureFolder(join(Device::homeDirectory(), "Library/Caches")); }
std::string Files::preferencesDirectory() { return ensureFolder(join(Device::homeDirectory(), "Library/Preferences")); }
std::string Files::resourcesDirectory() { return Device::resourcesDirectory(); }

std::string Files::pathForResource(const std::string& relativeName) {
    // The order decides which file wins when both folders have the name. The check is repeated per
    // folder because symbolic links can differ between them.
    for (const auto& folder : {resourcesDirectory(), Device::packageDataDirectory()}) {
        auto p = pathInside(folder, relativeName);
        if (p && exists(*p)) return *p;
    }
    return "";
}

// Walks the name one component at a time below the folder. "a/b.txt" passes, while "a/../b" is
// refused even though it would end up inside. The folder itself may be a symbolic link; only the
// parts below it are tested.
std::optional<std::string> Files::pathInside(const std::string& folder, const std::string& name) {
    if (name.empty() || name[0] == '/') return std::nullopt;
    if (name.find('\0') != std::string::npos) return std::nullopt;
    fs::path rel(name);
    fs::path walk(folder);
    for (const auto& part : rel) {
        if (part == "..") return std::nullopt;
        walk /= part;
        std::error_code ec;
        // symlink_status looks at the link itself instead of following it. A component that does
        // not exist yet passes, so the result can name a file about to be created.
        if (fs::is_symlink(fs::symlink_status(walk, ec))) return std::nullopt;
    }
    return join(folder, name);
}

// An empty side yields the other unchanged. "a/" with "/b" gives "a/b", and so does "a" with "b".
std::string Files::join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    if (folder.back() == '/') return folder + (name.front() == '/' ? name.substr(1) : name);
    return folder + (name.front() == '/' ? "" : "/") + name;
}

bool Files::exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool Files::isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool Files::createDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return isDirectory(path);
}

bool Files::remove(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::remove_all(path, ec);
    // Looks at the entry without following it, so a leftover link with a missing target still
    // counts as present.
    return !fs::exists(fs::symlink_status(path, ec));
}

std::optional<Value::Bytes> Files::readFile(const std::string& path) {
    // Folders are refused up front because opening one as a stream can succeed on some systems. An
    // empty file gives empty bytes, not nothing.
    if (path.empty() || isDirectory(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Value::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> Files::readTextFile(const std::string& path) {
    auto b = readFile(path);
    if (!b) return std::nullopt;
    return std::string(b->begin(), b->end());
}

namespace {
Mutex gFaultsMutex;
std::string gFaultFolder GUARDED_BY(gFaultsMutex);
int gFaultError GUARDED_BY(gFaultsMutex) = 0;
}  // namespace

// An error of 0 or an empty folder switches the faults off, which is how clear() works. Trailing
// slashes are dropped because errorFor() expects the slash right after the folder's text.
void FileFaults::failWritesBelow(const std::string& folder, int error) {
    MutexLock lock(gFaultsMutex);
    gFaultFolder = folder;
    while (gFaultFolder.size() > 1 && gFaultFolder.back() == '/') gFaultFolder.pop_back();
    gFaultError = error;
}

void FileFaults::clear() { failWritesBelow("", 0); }

int FileFaults::errorFor(const std::string& path) {
    MutexLock lock(gFaultsMutex);
    if (gFaultError == 0 || gFaultFolder.empty()) return 0;
    // Testing for the slash keeps sibling names apart: with folder "/d/Lib", "/d/Lib/x" fails but
    // "/d/Library/x" does not. The folder path itself does not match either.
    return path.size() > gFaultFolder.size() && path.compare(0, gFaultFolder.size(), gFaultFolder) == 0 &&
                   path[gFaultFolder.size()] == '/'
               ? gFaultError
               : 0;
}

bool Files::writeFileAtomically(const std::string& path, const void* bytes, size_t size) {
    if (path.empty()) return false;
    if (const int fault = FileFaults::errorFor(path)) {
        // Sets errno as a failed system call would, before anything on disk is touched.
        errno = fault;
        return false;
    }
    fs::path target(path);
    if (target.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
    }
    // The temporary file sits beside the target because rename() cannot cross file systems.
    std::string tmp = path + tempSuffix();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    auto p = static_cast<const char*>(bytes);
    size_t left = size;
    bool ok = true;
    // write() may take fewer bytes than asked, so the loop continues from where it stopped. An
    // interrupted call is simply repeated.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file. The close below runs even after an error, so the descriptor is not
    // leaked.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // By now the new file is in place, so failing to open or flush the folder does not change the
    // result.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<std::string> Files::setAside(const std::string& path) {
    const auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    // Stops at the first free name or the first copy with equal bytes. If "s.db.damaged" holds
    // other bytes, "s.db.damaged-2" is tried next.
    for (int n = 1;; ++n) {
        const std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        if (!exists(aside)) {
            if (!writeFileAtomically(aside, *bytes)) return std::nullopt;
            std::fprintf(stderr, "%s cannot be read; kept as %s\n", path.c_str(), aside.c_str());
            return aside;
        }
        // An entry that cannot be read compares as nothing, hence unequal, and the next number is
        // tried.
        if (readFile(aside) == bytes) return aside;
    }
}

bool Files::moveItem(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    fs::path target(to);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // A plain rename with no copy as fallback, so moving between file systems returns false.
    fs::rename(from, to, ec);
    return !ec;
}

bool Files::copyFile(const std::string& from, const std::string& to) {
    auto bytes = readFile(from);
    return bytes && writeFileAtomically(to, *bytes);
}

std::optional<uint64_t> Files::fileSize(const std::string& path) {
    std::error_code ec;
    auto n = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<uint64_t>(n);
}

std::optional<double> Files::modificationDate(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    // At present-day dates a double resolves about a quarter of a microsecond, so the nanoseconds
    // are rounded.
    return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9;
}

std::vector<std::string> Files::listDirectory(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code overloads keep iteration from throwing; an error midway ends the loop with
    // the names read so far.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // Folder iteration has no defined order. The sort compares bytes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
