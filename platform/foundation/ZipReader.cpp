#include "platform/foundation/ZipReader.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <memory>

#include "platform/foundation/Files.h"

namespace platform {
namespace {

struct Closer {
    void operator()(void* f) const {
        if (f) unzClose(static_cast<unzFile>(f));
    }
};
using ZipHandle = std::unique_ptr<void, Closer>;

void fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// Unix mode bits live in the high half of the external attributes when the archive was
// made on a Unix host (the "version made by" high byte is 3).
bool isLinkEntry(const unz_file_info64& info) {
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
    if (global.number_entry > maxEntries) {
        fail(error, "too many entries");
        return false;
    }
    int rc = unzGoToFirstFile(zip);
    while (rc == UNZ_OK) {
        unz_file_info64 info{};
        char name[4096];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof name) {
            fail(error, "an entry cannot be read");
            return false;
        }
        ZipReader::Entry e;
        e.name.assign(name, info.size_filename);
        e.size = info.uncompressed_size;
        e.directory = !e.name.empty() && e.name.back() == '/';
        e.link = isLinkEntry(info);
        entries->push_back(std::move(e));
        if (entries->size() > maxEntries) {
            fail(error, "too many entries");
            return false;
        }
        rc = unzGoToNextFile(zip);
    }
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
    if (name.size() > 1 && name[1] == ':') return "absolute entry name";
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return "\"..\" in entry name";
        start = end + 1;
    }
    return "";
}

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
    if (!readEntries(static_cast<unzFile>(zip.get()), &out, Limits{}.maxEntries, error)) return false;
    if (entries) *entries = std::move(out);
    return true;
}

bool ZipReader::extract(const std::string& archive, const std::string& folder, std::string* error) {
    return extract(archive, folder, Limits{}, error);
}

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
        if (total > limits.maxTotalSize) {
            fail(error, "archive too large");
            return false;
        }
    }
    if (!Files::createDirectories(folder)) {
        fail(error, "the target folder cannot be made");
        return false;
    }

    uint64_t written = 0;
    int rc = unzGoToFirstFile(zip);
    for (const Entry& e : entries) {
        if (rc != UNZ_OK) {
            fail(error, "the archive's directory is damaged");
            return false;
        }
        std::string name = e.name;
        while (!name.empty() && name.back() == '/') name.pop_back();
        if (name.empty() || name == ".") {
            rc = unzGoToNextFile(zip);
            continue;
        }
        auto target = Files::pathInside(folder, name);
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
        const std::string parent = target->substr(0, target->rfind('/'));
        if (!Files::createDirectories(parent) || !Files::pathInside(folder, name)) {
            fail(error, "cannot make folder for: " + e.name);
            return false;
        }
        if (unzOpenCurrentFile(zip) != UNZ_OK) {
            fail(error, "cannot read entry: " + e.name);
            return false;
        }
        std::string data;
        char buf[65536];
        int n;
        bool tooBig = false;
        while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) {
            data.append(buf, static_cast<size_t>(n));
            written += static_cast<uint64_t>(n);
            // The declared sizes may lie: cap what is actually inflated.
            if (data.size() > limits.maxEntrySize || written > limits.maxTotalSize) {
                tooBig = true;
                break;
            }
        }
        int closeRc = unzCloseCurrentFile(zip);
        if (tooBig) {
            fail(error, "entry too large: " + e.name);
            return false;
        }
        if (n < 0 || closeRc != UNZ_OK) {
            fail(error, "damaged entry: " + e.name);
            return false;
        }
        if (Files::isDirectory(*target) || !Files::writeFileAtomically(*target, data)) {
            fail(error, "cannot write: " + e.name);
            return false;
        }
        rc = unzGoToNextFile(zip);
    }
    return true;
}

}  // namespace platform
