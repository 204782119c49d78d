#pragma once
// File handling inside the application's documents folder: merging one folder tree into
// another, extracting zip packages, copying packaged resources, existence tests and
// absolute paths. Names are relative to the documents folder and may name subfolders;
// a name that could leave the folder (absolute, "..", a link on the way) is refused.
#include <string>

class FileUtils {
public:
    // Merges the source tree into the destination: folders are created, files copied
    // (keepSrc) or moved, a destination file of the same name replaced. Links in the
    // source are refused. Stops at the first failed step and returns false, with the
    // reason in `error` when given; what was merged before stays.
    static bool mergeContentsOfPathIntoPathKeepSrcError(const std::string& srcDir, const std::string& dstDir,
                                                        bool keepSrc, std::string* error);
    // Extracts every entry of the archive into the folder, overwriting (confined: see
    // platform::ZipReader). False when the archive cannot be opened or is refused.
    [[nodiscard]] static bool unzipFileToFile(const std::string& zipPath, const std::string& toDir);
    // Extracts the archive of that documents-relative name into the folder holding it.
    [[nodiscard]] static bool unzipFile(const std::string& zipName);
    // Copies the packaged resource of that name to the same name in the documents folder;
    // an existing file stays, a missing resource does nothing.
    static void copyFile(const std::string& fileName);
    static bool checkFileExist(const std::string& fileName);
    // The name inside the documents folder; "" for a name that could leave it.
    static std::string getAbsoluteFilePath(const std::string& fileName);
};
