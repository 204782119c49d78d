/*
 * Decides when a task runs and turns its state into archive fields and back. performTask checks
 * the date, calls the kind's performTaskProtected and moves the schedule on only when that returns
 * true; encodeFields and initWithCoder carry the result across restarts. registerArchiveClasses
 * ties each class name to the kind to build, so it comes before stored tasks are unarchived. Tasks
 * hold no lock of their own: ScheduleTaskManager calls performTask under its lock.
 */
#include "app/jobs/schedule/ScheduleTask.h"

#include <mutex>

#include "app/jobs/schedule/CalleridUpdate.h"
#include "app/jobs/schedule/NewSkinDiscoverScheduleTask.h"
#include "app/jobs/schedule/ServerNumberCheckScheduleTask.h"
#include "app/jobs/schedule/SkinUsageCheckScheduleTask.h"
#include "app/jobs/schedule/UpdateZipScheduleTask.h"
#include "app/jobs/schedule/UploadCalllogScheduleTask.h"
#include "app/jobs/schedule/UploadContactScheduleTask.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/KeyedArchive.h"

ScheduleTask::ScheduleTask(std::string taskKey) : taskKey_(std::move(taskKey)), nextDate_(platform::Clock::now()) {}

std::shared_ptr<ScheduleTask> ScheduleTask::initWithTaskKey(std::string taskKey) {
    return std::make_shared<ScheduleTask>(std::move(taskKey));
}

bool ScheduleTask::performTask() {
    const double now = platform::Clock::now();
    const double interval = taskInterval();
    // A nextDate further ahead than one interval was set under a clock that has since
    // gone back: waiting for it could take years, so the task counts as due.
    if (now < nextDate_ && nextDate_ - now <= interval) return false;
    // A false result leaves nextDate and the count as they were, so the task stays due and is
    // tried again at the next call.
    if (!performTaskProtected()) return false;
    // Counted from now, not from the old nextDate, so missed periods are not made up: with an
    // interval of 86400, a task three days late runs once and is next due a day from now.
    nextDate_ = now + interval;
    ++performedTimes_;
    return true;
}

platform::Value::Dictionary ScheduleTask::encodeFields() const {
    return {{"taskKey", platform::Value(taskKey_)},
            {"nextDate", platform::Value::date(nextDate_)},
            {"performedTimes", platform::Value(performedTimes_)}};
}

bool ScheduleTask::initWithCoder(const platform::Value::Dictionary& fields) {
    auto key = fields.find("taskKey");
    if (key == fields.end() || !key->second.isString()) return false;
    taskKey_ = key->second.stringValue();
    auto date = fields.find("nextDate");
    // Without a usable date the constructor's value stays, which is the current time, so the
    // restored task is due at once.
    if (date != fields.end() && date->second.isDate()) nextDate_ = date->second.dateValue();
    auto times = fields.find("performedTimes");
    performedTimes_ = times != fields.end() && times->second.isInteger() ? times->second.intValue() : 0;
    return true;
}

namespace {
template <class Kind>
void registerKind(const std::string& name) {
    platform::KeyedArchive::registerClass(
        name, [](const platform::Value::Dictionary& fields) -> std::shared_ptr<platform::Record> {
            // The empty key is only there to satisfy the constructor: initWithCoder replaces it,
            // or fails and the record is dropped.
            auto task = std::make_shared<Kind>(std::string());
            if (!task->initWithCoder(fields)) return nullptr;
            return task;
        });
}
}  // namespace

void ScheduleTask::registerArchiveClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Each name has to equal what that kind's className() returns, since tasks are archived
        // under it. A new kind needs a line here to be restored as itself.
        registerKind<ScheduleTask>("ScheduleTask");
        registerKind<SkinUsageCheckScheduleTask>("SkinUsageCheckScheduleTask");
        registerKind<NewSkinDiscoverScheduleTask>("NewSkinDiscoverScheduleTask");
        registerKind<UpdateZipScheduleTask>("UpdateZipScheduleTask");
        registerKind<ServerNumberCheckScheduleTask>("ServerNumberCheckScheduleTask");
        registerKind<UploadCalllogScheduleTask>("UploadCalllogScheduleTask");
        registerKind<UploadContactScheduleTask>("UploadContactScheduleTask");
        registerKind<CalleridUpdate>("CalleridUpdate");
    });
}
