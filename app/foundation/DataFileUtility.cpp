/*
 * Saves and loads whole blobs by file name. Both directions resolve the name through
 * persistentFilePath and take its empty result as a refusal.
 */
#include "app/foundation/DataFileUtility.h"

#include "platform/foundation/Files.h"

using platform::Files;

std::string DataFileUtility::persistentFilePath(const std::string& fileName) {
    return Files::pathInside(Files::documentsDirectory(), fileName).value_or("");
}

bool DataFileUtility::saveDataAsFile(const std::optional<platform::Value::Bytes>& data, const std::string& fileName) {
    if (fileName.empty()) return false;
    const std::string path = persistentFilePath(fileName);
    if (path.empty()) return false;
    // Missing data is still a write: the file ends up with zero bytes and is not deleted.
    return Files::writeFileAtomically(path, data ? *data : platform::Value::Bytes{});
}

std::optional<platform::Value::Bytes> DataFileUtility::readDataFromFile(const std::string& fileName) {
    if (fileName.empty()) return std::nullopt;
    const std::string path = persistentFilePath(fileName);
    // A folder under that name answers nothing, without a read being tried.
    if (path.empty() || Files::isDirectory(path)) return std::nullopt;
    return Files::readFile(path);
}
