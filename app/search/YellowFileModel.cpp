/*
 * Keeps up to two C streams in slots behind one mutex; a slot is set to null when its stream is
 * closed by closeAllFiles, so a second call or the destructor does not close it twice.
 */
#include "app/search/YellowFileModel.h"

#include "platform/foundation/Files.h"

YellowFileModel::~YellowFileModel() { closeAllFiles(); }

bool YellowFileModel::openFileInFolderForIndex(const std::string& fileName, const std::string& folder, int32_t index) {
    if (index < 0 || index > 1) return false;
    const std::string path = folder + "/" + fileName;
    const bool exists = platform::Files::exists(path) && !platform::Files::isDirectory(path);
    // Opening happens before the lock is taken, so other threads wait only for the swap of the
    // slot.
    FILE* file = exists ? std::fopen(path.c_str(), "r") : nullptr;
    platform::MutexLock lock(mutex_);
    if (files_[index]) std::fclose(files_[index]);
    files_[index] = file;
    return exists;
}

bool YellowFileModel::isValid() const {
    platform::MutexLock lock(mutex_);
    return files_[0] != nullptr;
}

FILE* YellowFileModel::fileAtIndex(int32_t index) const {
    if (index < 0 || index > 1) return nullptr;
    platform::MutexLock lock(mutex_);
    return files_[index];
}

void YellowFileModel::closeAllFiles() {
    platform::MutexLock lock(mutex_);
    for (FILE*& file : files_) {
        if (file) std::fclose(file);
        file = nullptr;
    }
}
