/*
 * Reads the current skin theme and logs it as one event. Nothing here can refuse the run, so after
 * each report the next is due 259200 seconds, or three days, later.
 */
#include "app/jobs/schedule/SkinUsageCheckScheduleTask.h"

#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"

std::shared_ptr<SkinUsageCheckScheduleTask> SkinUsageCheckScheduleTask::task() {
    return std::make_shared<SkinUsageCheckScheduleTask>(kTaskKey);
}

bool SkinUsageCheckScheduleTask::performTaskProtected() {
    const std::string skin = ZVDialerResourceManager::sharedManager().skinTheme();
    ZVAnalyticManager::sharedManager()->logEventAttributes("EV_SKIN_USAGE", {{"CURRENT_SKIN", platform::Value(skin)}});
    return true;
}
