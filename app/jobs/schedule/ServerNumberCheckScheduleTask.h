#pragma once
// Refreshes the list of travel service numbers on the service-request queue; needs a
// network better than 2G.
#include <memory>
#include <string>

#include "app/jobs/schedule/ScheduleTask.h"

class ServerNumberCheckScheduleTask : public ScheduleTask {
public:
    static constexpr const char* kTaskKey = "SCHEDULE_TASK_SERVER_NUMBER_CHECK";
    using ScheduleTask::ScheduleTask;
    // A new task under its key, due at once.
    static std::shared_ptr<ServerNumberCheckScheduleTask> task();

    bool performTaskProtected() override;
    double taskInterval() const override { return 86400; }
    std::string className() const override { return "ServerNumberCheckScheduleTask"; }
    // Fetches, unpacks and stores the list (the queued work); false when nothing was stored.
    [[nodiscard]] static bool downloadServerNumbers();
    // The static-data host, "https://host[:port]"; the list is fetched over https only.
    static void setStaticDataHost(std::string host);
    static std::string staticDataHost();
    // Keeps the lines that are phone numbers (an optional "+" and 3 to 20 digits).
    static std::string phoneNumberLines(const std::string& text);
};
