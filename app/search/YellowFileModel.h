#pragma once
// The two open files of one number-data set (slot 0 the main file, slot 1 the update
// file) and the id under which the contact engine knows the set. The engine reads the
// streams while the set is registered; the wrapper keeps the model until then.
// Callable from any thread.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/Mutex.h"

class YellowFileModel {
public:
    YellowFileModel() = default;
    // Closes what is still open.
    ~YellowFileModel();
    YellowFileModel(const YellowFileModel&) = delete;
    YellowFileModel& operator=(const YellowFileModel&) = delete;

    // Opens folder "/" name for reading into the slot. NO for a slot other than 0 or 1
    // (nothing changes) and for a missing file (the slot is emptied); YES when the file
    // exists, the slot then holding the stream or nothing when it would not open. A
    // stream already in the slot is closed first.
    [[nodiscard]] bool openFileInFolderForIndex(const std::string& fileName, const std::string& folder, int32_t index);
    // YES when slot 0 holds a stream.
    bool isValid() const;
    FILE* fileAtIndex(int32_t index) const;
    void closeAllFiles();

    int32_t fileID() const { return fileID_.load(); }
    void setFileID(int32_t id) { fileID_.store(id); }

private:
    mutable platform::Mutex mutex_;
    FILE* files_[2] GUARDED_BY(mutex_) = {nullptr, nullptr};
    std::atomic<int32_t> fileID_{0};
};
