/*
 * Merges folder trees, unpacks archives and resolves names in the documents folder. The merge
 * works on the two folder paths as given and checks each entry's kind and target before changing
 * anything for it. The functions that take a bare name go through Files::pathInside instead, and
 * treat a missing result as a refusal.
 */
#include "app/foundation/FileUtils.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/foundation/Files.h"
#include "platform/foundation/ZipReader.h"

namespace fs = std::filesystem;
using platform::Files;

namespace {

// Returns false itself so that a caller can record the reason and leave in one statement; a null
// error just drops the text.
bool failWith(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool FileUtils::mergeContentsOfPathIntoPathKeepSrcError(const std::string& srcDir, const std::string& dstDir,
                                                        bool keepSrc, std::string* error) {
    std::error_code ec;
    // symlink_status does not follow links, so a source that is itself a link to a folder is
    // refused like a missing one.
    if (!fs::is_directory(fs::symlink_status(srcDir, ec))) return failWith(error, "no source folder: " + srcDir);
    if (!Files::createDirectories(dstDir)) return failWith(error, "cannot make folder: " + dstDir);
    // Parents come before their contents; links are never followed.
    fs::recursive_directory_iterator it(srcDir, fs::directory_options::none, ec), end;
    if (ec) return failWith(error, "cannot read: " + srcDir);
    for (; it != end; it.increment(ec)) {
        if (ec) return failWith(error, "cannot read: " + srcDir);
        const fs::path source = it->path();
        // Computed from the path text alone: "/a/src/x/y.txt" against "/a/src" gives "x/y.txt",
        // which is then placed under the destination.
        const std::string rel = source.lexically_relative(srcDir).generic_string();
        // Without a relative form, or with one that climbs out of the source, the entry has no
        // place in the destination.
        if (rel.empty() || rel == ".." || rel.starts_with("../"))
            return failWith(error, "cannot place: " + source.string());
        const fs::file_status st = fs::symlink_status(source, ec);
        if (ec) return failWith(error, "cannot read: " + source.string());
        if (fs::is_symlink(st)) return failWith(error, "link refused: " + rel);
        // A relative name is not enough by itself, since a link already in the destination could
        // lead elsewhere.
        auto destination = Files::pathInside(dstDir, rel);
        if (!destination) return failWith(error, "target leaves the destination: " + rel);
        if (fs::is_directory(st)) {
            // A link standing where the folder belongs is refused, because the files that follow
            // would be written through it.
            if (fs::is_symlink(fs::symlink_status(*destination, ec)) || !Files::createDirectories(*destination))
                return failWith(error, "cannot make folder: " + rel);
            // The folder's contents arrive as later steps of the same walk.
            continue;
        }
        // Pipes, sockets and devices end the merge here.
        if (!fs::is_regular_file(st)) return failWith(error, "not a plain file: " + rel);
        // Looking at the entry itself also finds a link whose target is gone, which a following
        // test would report as absent.
        if (fs::exists(fs::symlink_status(*destination, ec)) && !Files::remove(*destination))
            return failWith(error, "cannot replace: " + rel);
        // Files alone are moved: with keepSrc false the source's folders stay behind.
        const bool ok =
            keepSrc ? Files::copyFile(source.string(), *destination) : Files::moveItem(source.string(), *destination);
        if (!ok) return failWith(error, std::string(keepSrc ? "cannot copy: " : "cannot move: ") + rel);
    }
    return true;
}

bool FileUtils::unzipFileToFile(const std::string& zipPath, const std::string& toDir) {
    return platform::ZipReader::extract(zipPath, toDir);
}

bool FileUtils::unzipFile(const std::string& zipName) {
    auto path = Files::pathInside(Files::documentsDirectory(), zipName);
    if (!path) return false;
    // "/docs/packs/a.zip" unpacks into "/docs/packs", beside the archive.
    return unzipFileToFile(*path, path->substr(0, path->rfind('/')));
}

void FileUtils::copyFile(const std::string& fileName) {
    auto target = Files::pathInside(Files::documentsDirectory(), fileName);
    if (!target || Files::exists(*target)) return;
    const std::string source = Files::pathForResource(fileName);
    if (source.empty()) return;
    (void)Files::copyFile(source, *target);  // best effort: readers fall back to the packaged copy
}

bool FileUtils::checkFileExist(const std::string& fileName) {
    auto path = Files::pathInside(Files::documentsDirectory(), fileName);
    // A refused name reads the same as a missing file.
    return path && Files::exists(*path);
}

std::string FileUtils::getAbsoluteFilePath(const std::string& fileName) {
    return Files::pathInside(Files::documentsDirectory(), fileName).value_or("");
}
