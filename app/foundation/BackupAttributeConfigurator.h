#pragma once
// Marks files and folders as excluded from (or included again in) the device backup, in
// the way the running system version supports.
#include <string>

class BackupAttributeConfigurator {
public:
    // The resource-value way from system 5.1 on, the extended attribute before.
    static void skipBackupAttributeAtPathSkipOrBackup(const std::string& path, bool skip);
    // Resource value; false when nothing exists at the path or the mark is refused.
    [[nodiscard]] static bool addSkipBackupAttributeToItemAtPathSkipOrBackup(const std::string& path, bool skip);
    // Extended attribute; false when nothing exists at the path.
    static bool oldAddSkipBackupAttributeToItemAtPathSkipOrBackup(const std::string& path, bool skip);
};
