#pragma once
// Tests only: makes file writes below a folder fail as a full disk (ENOSPC) or a
// read-only folder (EROFS) would, whoever the process runs as. Every store writes through
// Files::writeFileAtomically, which asks this before it writes.
#include <string>

namespace platform {

class FileFaults {
public:
    // Writes of files below `folder` fail with `error`; one folder at a time.
    static void failWritesBelow(const std::string& folder, int error);
    static void clear();
    // The error a write of `path` fails with now, or 0.
    static int errorFor(const std::string& path);
};

}  // namespace platform
