#include "app/jobs/schedule/UploadCalllogScheduleTask.h"

#include "app/calllog/CallLogUploadCounter.h"
#include "app/net/Reachability.h"
#include "app/jobs/ops/CalderDataExecutor.h"
#include "platform/base/HookSlot.h"
#include "platform/dispatch/Queue.h"

namespace {
platform::HookSlot<bool(int32_t)> gUploader;
}  // namespace

std::shared_ptr<UploadCalllogScheduleTask> UploadCalllogScheduleTask::task() {
    return std::make_shared<UploadCalllogScheduleTask>(kTaskKey);
}

void UploadCalllogScheduleTask::setUploader(std::function<bool(int32_t)> uploader) {
    gUploader.set(std::move(uploader));
}

bool UploadCalllogScheduleTask::performTaskProtected() {
    if (Reachability::network() == Reachability::NetworkNone) return false;
    platform::Queue::global(platform::Queue::Priority::Default)->async([] { uploadCalllog(); });
    return true;
}

void UploadCalllogScheduleTask::uploadCalllog() {
    std::function<bool(int32_t)> uploader = gUploader.get();
    if (!uploader) uploader = [](int32_t count) { return CalderDataExecutor::uploadCallHistoryWithCount(count); };
    // −1: never uploaded, send everything; 0 (or anything else): nothing to send.
    const int32_t count = CallLogUploadCounter::readForUpload();
    if (count <= 0 && count != -1) return;
    if (uploader(count)) CallLogUploadCounter::uploadSucceeded();
}
