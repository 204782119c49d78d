#pragma once
// System-version tests on the device's version text.
#include <string>

namespace SystemVersion {
// YES when the version text is absent or empty, or compares below "major.minor" with
// runs of digits compared by value ("7.10" is above "7.9").
bool systemVersionLessThanMajorMinor(int major, int minor);
// YES when the version text begins with the given text; NO when it is absent or empty.
bool systemVersionBelongsToVersion(const std::string& version);
}  // namespace SystemVersion
