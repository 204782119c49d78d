/*
 * Unpacks a zip archive through one open minizip handle: the directory is read and judged, the
 * entries are inflated into a staging folder, and the result is moved into the target. Names and
 * declared sizes are checked before an entry is written, and the bytes that really come out are
 * counted again while inflating. The move walks the staged tree twice, first only checking, then
 * renaming. Helpers return false and pass a reason upward, and small owner objects release
 * handles, descriptors and the staging folder on every return.
 */
#include "platform/foundation/ZipReader.h"

#include <minizip/unzip.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/foundation/Files.h"

namespace platform {
namespace {

// Lets a unique_ptr own the minizip handle, so that each early return closes the archive.
struct Closer {
    void operator()(void* f) const {
        if (f) unzClose(static_cast<unzFile>(f));
    }
};
using ZipHandle = std::unique_ptr<void, Closer>;

// Callers may pass no error string; the reason is then dropped.
void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// Unix mode bits live in the high half of the external attributes when the archive was
// made on a Unix host (the "version made by" high byte is 3).
bool isLinkEntry(const unz_file_info64& info) {
    // With version 0x0314 the high byte is 3, a Unix host. Attributes 0xA1FF0000 then give mode
    // 0xA1FF, whose type bits 0xA000 mean a symbolic link.
    const unsigned host = (info.version >> 8) & 0xff;
    if (host != 3) return false;
    const unsigned mode = static_cast<unsigned>(info.external_fa >> 16);
    return (mode & S_IFMT) == S_IFLNK;
}

bool readEntries(unzFile zip, std::vector<ZipReader::Entry>* entries, size_t maxEntries, std::string* error) {
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK) {
        fail(error, "the archive's directory cannot be read");
        return false;
    }
    // The declared count is tested first to refuse early; the loop counts again, so the cap does
    // not rest on that number alone.
    if (global.number_entry > maxEntries) {
        fail(error, "too many entries");
        return false;
    }
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        char name[4096];
        // A name that does not fit the buffer would be cut short, and a cut name could pass checks
        // the full one fails, so it is an error.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name) {
            fail(error, "an entry cannot be read");
            return false;
        }
        ZipReader::Entry e;
        // Assigned by length, not as a C string, so a NUL inside the name survives for
        // refusalForName to find.
        e.name.assign(name, info.size_filename);
        e.size = info.uncompressed_size;
        // Zip marks a folder only by the slash at the end of its name.
        e.directory = !e.name.empty() && e.name.back() == '/';
        e.link = isLinkEntry(info);
        entries->push_back(std::move(e));
        if (entries->size() > maxEntries) {
            fail(error, "too many entries");
            return false;
        }
        rc = unzGoToNextFile(zip);
    }
    // Only the end-of-list code is a normal finish; any other one means the walk broke off and the
    // list is incomplete.
    if (rc != UNZ_END_OF_LIST_OF_FILE) {
        fail(error, "the archive's directory is damaged");
        return false;
    }
    return true;
}

}  // namespace

std::string ZipReader::refusalForName(const std::string& name) {
    if (name.empty()) return "empty entry name";
    if (name.find('\\') != std::string::npos) return "backslash in entry name";
    if (name.find('\0') != std::string::npos) return "NUL in entry name";
    if (name.front() == '/') return "absolute entry name";
    // Catches drive prefixes such as "C:", and with them any name whose second character is a
    // colon.
    if (name.size() > 1 && name[1] == ':') return "absolute entry name";
    size_t start = 0;
    // Compares whole components between slashes: "a/../b" is refused, while "a..b" and "..." pass.
    // The last component has no slash after it and ends at the end of the name.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "\"..\" in entry name";
        start = end + 1;
    }
    return "";
}

// Reads no entries, so true does not promise that list or extract will succeed.
bool ZipReader::canOpen(const std::string& archive) {
    ZipHandle zip(unzOpen64(archive.c_str()));
    return zip != nullptr;
}

bool ZipReader::list(const std::string& archive, std::vector<Entry>* entries, std::string* error) {
    ZipHandle zip(unzOpen64(archive.c_str()));
    if (!zip) {
        fail(error, "the archive cannot be opened");
        return false;
    }
    std::vector<Entry> out;
    // Collected in a local vector, so the caller's list is untouched on failure. The default entry
    // cap applies here as well.
    if (!readEntries(static_cast<unzFile>(zip.get()), &out, Limits{}.maxEntries, error)) return false;
    if (entries) *entries = std::move(out);
    return true;
}

bool ZipReader::extract(const std::string& archive, const std::string& folder, std::string* error) {
    return extract(archive, folder, Limits{}, error);
}

namespace {

// Inflates the current entry into a new file at `path`, chunk by chunk; counts what is
// really inflated against the caps (declared sizes may lie).
bool inflateTo(unzFile zip, const std::string& path, const ZipReader::Limits& limits, uint64_t totalAllowed,
               uint64_t* written, std::string* why) {
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        *why = "cannot read entry";
        return false;
    }
    // The x mode fails if the file already exists, so the caller must remove an earlier entry of
    // the same name first.
    std::FILE* out = std::fopen(path.c_str(), "wbx");
    if (!out) {
        unzCloseCurrentFile(zip);
        *why = "cannot write";
        return false;
    }
    uint64_t size = 0;
    char buf[65536];
    int n;
    bool ok = true;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) {
        size += static_cast<uint64_t>(n);
        *written += static_cast<uint64_t>(n);
        // Tested before the chunk is written, so no byte beyond a cap reaches the disk. The total
        // runs over all entries, including ones a later duplicate replaces.
        if (size > limits.maxEntrySize || *written > totalAllowed) {
            *why = "entry too large";
            ok = false;
            break;
        }
        if (std::fwrite(buf, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            *why = "cannot write";
            ok = false;
            break;
        }
    }
    // Closing is when minizip reports a checksum mismatch for a fully read entry, so its result
    // has to be kept.
    const int closeRc = unzCloseCurrentFile(zip);
    // Buffered bytes may fail to reach the disk only now, so a failed close counts as a failed
    // write. An earlier reason is kept.
    if (std::fclose(out) != 0 && ok) {
        *why = "cannot write";
        ok = false;
    }
    // A negative count is a read or inflate error; zero is the normal end of the entry.
    if (ok && (n < 0 || closeRc != UNZ_OK)) {
        *why = "damaged entry";
        ok = false;
    }
    return ok;
}

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    // A copy would close the same descriptor twice.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Fails when the name is a link or not a folder, even if it was swapped in after the caller looked
// at it.
int openFolderAt(int at, const char* name) {
    return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Moves everything below the staging folder `from` into the target folder `to` (-1: not
// there yet), walking both by descriptor so that no symbolic link is followed: a link
// already in the target where an entry goes is refused, never written through. With
// `commit` false only checks, so that a refusal moves nothing; `to` may be -1 only then.
bool moveInto(int from, int to, const std::string& prefix, bool commit, std::string* why) {
    // closedir also closes the descriptor it was given, so the walk gets a duplicate and `from`
    // stays usable for the calls below.
    const int listFd = ::dup(from);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0) ::close(listFd);
        *why = "cannot read the unpacked entries";
        return false;
    }
    ::rewinddir(dir);  // the duplicate shares its offset with earlier walks of `from`
    // All names are gathered before anything moves, because renaming entries out of a folder while
    // reading it can upset the listing.
    std::vector<std::string> names;
    while (const dirent* d = ::readdir(dir))
        if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) names.emplace_back(d->d_name);
    ::closedir(dir);
    // Sorting makes the first refusal reported independent of the order the file system lists
    // names in.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string shown = prefix + name;
        struct stat source {
        }, target{};
        if (::fstatat(from, name.c_str(), &source, AT_SYMLINK_NOFOLLOW) != 0) {
            *why = "cannot read the unpacked entry: " + shown;
            return false;
        }
        // With `to` at -1 nothing exists on the target side, so the checking pass below a missing
        // folder only reads the staged tree.
        const bool exists = to >= 0 && ::fstatat(to, name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
        if (exists && S_ISLNK(target.st_mode)) {
            *why = "link in the target folder: " + shown;
            return false;
        }
        if (S_ISDIR(source.st_mode)) {
            // A folder may merge into an existing folder but never replaces a file; the test
            // further down refuses the reverse.
            if (exists && !S_ISDIR(target.st_mode)) {
                *why = "cannot write: " + shown;
                return false;
            }
            // EEXIST is tolerated because the open below decides whether what is there is a real
            // folder.
            if (commit && !exists && ::mkdirat(to, name.c_str(), 0755) != 0 && errno != EEXIST) {
                *why = "cannot write: " + shown;
                return false;
            }
            Fd sub(openFolderAt(from, name.c_str()));
            // Stays at -1 only while checking a folder the target lacks. In the committing pass
            // the folder was just made and has to open.
            Fd subTarget(exists || commit ? openFolderAt(to, name.c_str()) : -1);
            if (sub.fd < 0 || ((exists || commit) && subTarget.fd < 0)) {
                *why = "cannot write: " + shown;
                return false;
            }
            if (!moveInto(sub.fd, subTarget.fd, shown + "/", commit, why)) return false;
            continue;
        }
        if (exists && S_ISDIR(target.st_mode)) {
            *why = "cannot write: " + shown;
            return false;
        }
        // renameat replaces the name itself; it never follows a link at the target.
        if (commit && ::renameat(from, name.c_str(), to, name.c_str()) != 0) {
            *why = "cannot write: " + shown;
            return false;
        }
    }
    return true;
}

// Moves the staging folder's contents into the target folder (made when missing); the
// target's own path is the caller's and is followed, nothing below it is.
bool moveIntoFolder(const std::string& staging, const std::string& folder, std::string* why) {
    if (!Files::createDirectories(folder)) {
        *why = "the target folder cannot be made";
        return false;
    }
    Fd from(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    Fd to(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (from.fd < 0 || to.fd < 0) {
        *why = "the target folder cannot be opened";
        return false;
    }
    // The second pass runs only if the first found nothing to refuse, so a conflict seen while
    // checking leaves the target's entries alone.
    return moveInto(from.fd, to.fd, "", false, why) && moveInto(from.fd, to.fd, "", true, why);
}

}  // namespace

// Refusals over a name, a link or a declared size come before any folder is made. `error` is
// written only on failure.
bool ZipReader::extract(const std::string& archive, const std::string& folder, const Limits& limits,
                        std::string* error) {
    ZipHandle handle(unzOpen64(archive.c_str()));
    if (!handle) {
        fail(error, "the archive cannot be opened");
        return false;
    }
    unzFile zip = static_cast<unzFile>(handle.get());
    std::vector<Entry> entries;
    if (!readEntries(zip, &entries, limits.maxEntries, error)) return false;

    // What the whole archive may inflate to: the total cap, and at most maxRatio times
    // the archive's own size (a small file that unpacks to gigabytes is refused).
    const uint64_t archiveSize = Files::fileSize(archive).value_or(0);
    uint64_t totalAllowed = limits.maxTotalSize;
    if (limits.maxRatio > 0) {
        // A 1 MiB archive at ratio 100 may inflate to 100 MiB; a 2 KiB one counts as 64 KiB and
        // gets 6,553,600 bytes. Dividing the cap instead of multiplying the base avoids overflow,
        // and when the product would pass the cap, the cap stays.
        const uint64_t base = std::max<uint64_t>(archiveSize, 64 * 1024);
        if (base <= totalAllowed / limits.maxRatio) totalAllowed = base * limits.maxRatio;
    }

    // Check everything before writing anything.
    uint64_t total = 0;
    for (const Entry& e : entries) {
        if (std::string why = refusalForName(e.name); !why.empty()) {
            fail(error, why + ": " + e.name);
            return false;
        }
        if (e.link) {
            fail(error, "link entry: " + e.name);
            return false;
        }
        if (e.size > limits.maxEntrySize) {
            fail(error, "entry too large: " + e.name);
            return false;
        }
        total += e.size;
        // Tested after each addition, so the sum stops growing as soon as it passes the limit.
        if (total > totalAllowed) {
            fail(error, "archive too large");
            return false;
        }
    }

    // Unpacked into a staging folder beside the target, moved into place only when whole.
    std::string parent = folder;
    while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
    // The folder "/a/b/" gives the parent "/a", "/out" gives "/", and a bare "out" gives ".".
    const size_t slash = parent.rfind('/');
    parent = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : parent.substr(0, slash);
    if (!Files::createDirectories(parent)) {
        fail(error, "the target folder cannot be made");
        return false;
    }
    // Placed in the target's parent because a rename works only within one file system, which the
    // two normally share.
    std::string pattern = Files::join(parent, ".unzip-XXXXXX");
    // mkdtemp writes the name it chose over the X characters, so the pattern must be a writable
    // string and is read again afterwards.
    if (!mkdtemp(pattern.data())) {
        fail(error, "the staging folder cannot be made");
        return false;
    }
    const std::string staging = pattern;
    // Runs on every return from here on, success included: the move takes files out but leaves the
    // staged folders behind.
    struct Cleanup {
        std::string path;
        ~Cleanup() { Files::remove(path); }
    } cleanup{staging};

    uint64_t written = 0;
    // This second walk must stay in step with `entries`, since inflateTo reads whichever entry the
    // handle stands on. Each path that continues the loop therefore advances the handle once.
    int rc = unzGoToFirstFile(zip);
    for (const Entry& e : entries) {
        if (rc != UNZ_OK) {
            fail(error, "the archive's directory is damaged");
            return false;
        }
        std::string name = e.name;
        while (!name.empty() && name.back() == '/') name.pop_back();
        // An entry such as "./" names the staging folder itself, so there is nothing to make.
        if (name.empty() || name == ".") {
            rc = unzGoToNextFile(zip);
            continue;
        }
        auto target = Files::pathInside(staging, name);
        if (!target) {
            fail(error, "entry leaves the target folder: " + e.name);
            return false;
        }
        if (e.directory) {
            if (!Files::createDirectories(*target)) {
                fail(error, "cannot make folder: " + e.name);
                return false;
            }
            rc = unzGoToNextFile(zip);
            continue;
        }
        const std::string entryParent = target->substr(0, target->rfind('/'));
        // The place is asked for again once the parent folders exist, as the first answer was
        // given before they did.
        if (!Files::createDirectories(entryParent) || !Files::pathInside(staging, name)) {
            fail(error, "cannot make folder for: " + e.name);
            return false;
        }
        // A second entry of the same name replaces the first.
        if (Files::isDirectory(*target) || (Files::exists(*target) && !Files::remove(*target))) {
            // Only a file gives way to a later entry; a folder already unpacked under this name
            // ends the extraction.
            fail(error, "cannot write: " + e.name);
            return false;
        }
        std::string why;
        if (!inflateTo(zip, *target, limits, totalAllowed, &written, &why)) {
            fail(error, why + ": " + e.name);
            return false;
        }
        rc = unzGoToNextFile(zip);
    }
    std::string why;
    // Reached only after every entry has inflated without error; until here the target folder
    // itself has not been touched.
    if (!moveIntoFolder(staging, folder, &why)) {
        fail(error, why);
        return false;
    }
    return true;
}

}  // namespace platform
