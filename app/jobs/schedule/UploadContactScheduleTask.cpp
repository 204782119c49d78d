#include "app/jobs/schedule/UploadContactScheduleTask.h"

#include "app/net/Reachability.h"
#include "app/jobs/ops/CalderDataExecutor.h"
#include "platform/base/HookSlot.h"
#include "platform/dispatch/Queue.h"

namespace {
platform::HookSlot<bool()> gContactUploader;
}  // namespace

std::shared_ptr<UploadContactScheduleTask> UploadContactScheduleTask::task() {
    return std::make_shared<UploadContactScheduleTask>(kTaskKey);
}

void UploadContactScheduleTask::setUploader(std::function<bool()> uploader) {
    gContactUploader.set(std::move(uploader));
}

bool UploadContactScheduleTask::performTaskProtected() {
    if (Reachability::network() == Reachability::NetworkNone) return false;
    std::function<bool()> uploader = gContactUploader.get();
    if (!uploader) uploader = [] { return CalderDataExecutor::uploadContact(); };
    platform::Queue::global(platform::Queue::Priority::Default)->async([uploader] { uploader(); });
    return true;
}
