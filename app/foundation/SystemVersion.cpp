/*
 * Answers questions about the running system's version from its text, with a fixed answer for when
 * that text is empty.
 */
#include "app/foundation/SystemVersion.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

namespace SystemVersion {

bool systemVersionLessThanMajorMinor(int major, int minor) {
    std::string version = platform::Device::systemVersion();
    // An unknown version counts as older than whatever is asked for.
    if (version.empty()) return true;
    std::string wanted = std::to_string(major) + "." + std::to_string(minor);
    // Numbers are compared as numbers, so "10.0" comes after "9.3", which plain text order would
    // reverse.
    return platform::text::compareNumeric(version, wanted) < 0;
}

bool systemVersionBelongsToVersion(const std::string& version) {
    std::string current = platform::Device::systemVersion();
    if (current.empty()) return false;
    // A plain text prefix: "8" covers "8.4", and "1" would also match "10.3".
    return platform::text::startsWith(current, version);
}

}  // namespace SystemVersion
