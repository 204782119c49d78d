#pragma once
// Which files and folders of the device are marked as excluded from the device backup.
// The phone OS keeps the mark on the item; here the device side records it per path, by
// either of the two ways the OS offers (a resource value on newer systems, an extended
// attribute on older ones), so that tests and the simulator can read it back.
// Safe from any thread.
#include <optional>
#include <string>

namespace platform {

class BackupMarks {
public:
    enum class Method { ResourceValue, ExtendedAttribute };
    // Marks an existing item; false when nothing exists at the path.
    [[nodiscard]] static bool setExcluded(const std::string& path, bool excluded, Method method);
    // The mark last set on the path, nothing when none was set.
    static std::optional<bool> isExcluded(const std::string& path);
    static std::optional<Method> methodUsed(const std::string& path);
    static void resetForTesting();
};

}  // namespace platform
