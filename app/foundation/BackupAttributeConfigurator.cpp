/*
 * Chooses between two ways of setting the backup mark by the running system's version. Each helper
 * checks that the path exists before it touches the mark. The entry point drops the helpers'
 * results, so a caller that needs the outcome has to call a helper directly.
 */
#include "app/foundation/BackupAttributeConfigurator.h"

#include <cstdio>

#include "app/foundation/SystemVersion.h"
#include "platform/base/Log.h"
#include "platform/foundation/BackupMarks.h"
#include "platform/foundation/Files.h"

using platform::BackupMarks;

void BackupAttributeConfigurator::skipBackupAttributeAtPathSkipOrBackup(const std::string& path, bool skip) {
    // 5.1 itself is not below 5.1 and takes the resource value; an empty version text counts as
    // older and takes the extended attribute.
    if (SystemVersion::systemVersionLessThanMajorMinor(5, 1))
        oldAddSkipBackupAttributeToItemAtPathSkipOrBackup(path, skip);
    else
        (void)addSkipBackupAttributeToItemAtPathSkipOrBackup(path, skip);  // best effort: only a backup mark
}

bool BackupAttributeConfigurator::addSkipBackupAttributeToItemAtPathSkipOrBackup(const std::string& path, bool skip) {
    if (!platform::Files::exists(path)) return false;
    const bool ok = BackupMarks::setExcluded(path, skip, BackupMarks::Method::ResourceValue);
    if (!ok) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
        // name.
        const std::string name = path.substr(path.rfind('/') + 1);
        platform::logf(platform::LogLevel::Warning, "Error excluding %s from backup %s\n", name.c_str(), "(refused)");
    }
    return ok;
}

bool BackupAttributeConfigurator::oldAddSkipBackupAttributeToItemAtPathSkipOrBackup(const std::string& path,
                                                                                    bool skip) {
    if (!platform::Files::exists(path)) return false;
    return BackupMarks::setExcluded(path, skip, BackupMarks::Method::ExtendedAttribute);
}
