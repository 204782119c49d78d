#pragma once
// The number of calls stored since the last call-log upload, DATA_CURRENT_CALLLOG_COUNT:
// −1 (also when absent) means the history was never uploaded and the next upload sends
// every row. Commits raise it; the upload reads it and, after a successful upload,
// resets it. Both go through this one guarded place, so a call committed while an
// upload runs counts for the next upload and no increment is lost. Safe from any thread.
#include <cstdint>

#include "app/foundation/UserDefaultsCatalogue.h"

inline constexpr const UserDefaultsKeyInt& DATA_CURRENT_CALLLOG_COUNT = UserDefaultsCatalogue::kDataCurrentCalllogCount;
class CallLogUploadCounter {
public:
    // A call was stored: the count grows by one unless it is absent (−1).
    static void increment();
    // The count an upload starts from: −1 every row, 0 nothing, else that many newest.
    static int32_t readForUpload();
    // The upload that began with readForUpload succeeded: the count becomes the number
    // of calls stored since that read.
    static void uploadSucceeded();
    static int32_t current();
};
