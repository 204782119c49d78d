#pragma once
// Whole-file data blobs kept under a name in the documents folder.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class DataFileUtility {
public:
    // The name inside the documents folder; "" for a name that could leave it.
    static std::string persistentFilePath(const std::string& fileName);
    // Writes the data (empty for nothing) atomically; an empty or unsafe name writes
    // nothing. Returns whether the file was written.
    [[nodiscard]] static bool saveDataAsFile(const std::optional<platform::Value::Bytes>& data,
                                             const std::string& fileName);
    // The whole file; nothing for an empty or unsafe name or a missing file.
    [[nodiscard]] static std::optional<platform::Value::Bytes> readDataFromFile(const std::string& fileName);
};
