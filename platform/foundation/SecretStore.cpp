/*
 * Keeps string secrets as one dictionary in a binary property list file. Nothing is cached: get,
 * set and remove each take the same mutex and read the file afresh, and a change writes the whole
 * dictionary back through a temporary file. The lock has to span both the read and the write, or
 * two threads changing different keys would start from the same dictionary and the later rename
 * would drop the earlier change.
 */
#include "platform/foundation/SecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/base/Mutex.h"

namespace platform {
namespace {

Mutex& storeMutex() {
    static Mutex m;
    return m;
}

Value::Dictionary readAll() {
    auto bytes = Files::readFile(SecretStore::path());
    if (!bytes) return {};
    auto value = PropertyList::fromBytes(*bytes);
    if (!value || !value->isDictionary()) return {};
    return value->dictionaryValue();
}

// Writes a temporary file created with mode 0600 and renames it over the store.
bool writeAll(const Value::Dictionary& all) {
    auto bytes = PropertyList::toBytes(Value(all), PropertyList::Format::Binary);
    if (!bytes) return false;
    const std::string target = SecretStore::path();
    const std::string folder = target.substr(0, target.rfind('/'));
    if (!Files::createDirectories(folder)) return false;
    ::chmod(folder.c_str(), 0700);
    const std::string temp = target + ".tmp";
    ::unlink(temp.c_str());
    // O_EXCL refuses a name that already exists, hence the unlink before it. The mode is given at
    // creation, so the bytes are at no moment readable by others.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const uint8_t* p = bytes->data();
    size_t left = bytes->size();
    bool ok = true;
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the store's name on
    // an incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first so that the descriptor is closed even after an earlier failure.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

std::string SecretStore::path() { return Files::join(Files::libraryDirectory(), "Secrets/secrets"); }

std::optional<std::string> SecretStore::get(const std::string& key) {
    MutexLock lock(storeMutex());
    auto all = readAll();
    auto it = all.find(key);
    // A value that is not a string reads as absent.
    if (it == all.end() || !it->second.isString()) return std::nullopt;
    return it->second.stringValue();
}

bool SecretStore::set(const std::string& key, const std::string& value) {
    MutexLock lock(storeMutex());
    auto all = readAll();
    all[key] = Value(value);
    return writeAll(all);
}

bool SecretStore::remove(const std::string& key) {
    MutexLock lock(storeMutex());
    auto all = readAll();
    // An absent key already meets the request, so the file is not rewritten.
    if (all.erase(key) == 0) return true;
    return writeAll(all);
}

}  // namespace platform
