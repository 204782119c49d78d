#pragma once
// Files of the simulated phone: the device folder, which holds what an installed
// application has (Documents/, Library/Caches/, Library/Preferences/), and the
// application package (resources/, read-only). Both folders are device settings
// (Device::setHomeDirectory, Device::setResourcesDirectory).
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

class Files {
public:
    // Folders of the device (created on first request).
    static std::string homeDirectory();
    static std::string documentsDirectory();
    static std::string libraryDirectory();
    static std::string cachesDirectory();
    static std::string preferencesDirectory();
    // The application package; never written to.
    static std::string resourcesDirectory();
    // A file of the application package (resources/, then the generated package data),
    // or "" when it does not exist there.
    static std::string pathForResource(const std::string& relativeName);

    // The path of `name` inside `folder`, or nothing when the name could leave the folder
    // (empty, absolute, a ".." component, or an existing symbolic link on the way). Use it
    // for every name that comes from outside.
    static std::optional<std::string> pathInside(const std::string& folder, const std::string& name);
    // Plain join with one "/"; for names the program itself chose.
    static std::string join(const std::string& folder, const std::string& name);

    static bool exists(const std::string& path);
    static bool isDirectory(const std::string& path);
    static bool createDirectories(const std::string& path);
    // Removes a file or a folder tree; true when it is gone afterwards (missing is fine).
    static bool remove(const std::string& path);
    [[nodiscard]] static std::optional<Value::Bytes> readFile(const std::string& path);
    [[nodiscard]] static std::optional<std::string> readTextFile(const std::string& path);
    // Writes to a temporary file beside the target, flushes it and renames it into place,
    // creating the parent folder when needed. The old file stays whole on failure.
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, const void* bytes, size_t size);
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, const Value::Bytes& bytes) {
        return writeFileAtomically(path, bytes.data(), bytes.size());
    }
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, const std::string& text) {
        return writeFileAtomically(path, text.data(), text.size());
    }
    // Keeps a copy of a store that cannot be read beside it ("<name>.damaged", then
    // "<name>.damaged-2", ...), so that the store can be written again without losing the
    // damaged bytes. A copy with the same bytes already there is not made again. The
    // copy's path, or nothing when the file cannot be read or the copy cannot be written.
    [[nodiscard]] static std::optional<std::string> setAside(const std::string& path);
    // Moves (renames) a file or folder, replacing a file at the target; false on failure.
    [[nodiscard]] static bool moveItem(const std::string& from, const std::string& to);
    // Copies one file, replacing the target atomically; false on failure.
    [[nodiscard]] static bool copyFile(const std::string& from, const std::string& to);
    static std::optional<uint64_t> fileSize(const std::string& path);
    // Last modification, seconds since 1970.
    static std::optional<double> modificationDate(const std::string& path);
    // Names of the entries of a folder, sorted; empty when it cannot be read.
    static std::vector<std::string> listDirectory(const std::string& path);
};

}  // namespace platform
