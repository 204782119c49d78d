#pragma once
// The one path through which the application places an outgoing call: every page that
// dials hands it a call record or a bare number. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CallLogDataModel;

class ZVCallActionController {
public:
    // The shared controller, created on first use and kept for the life of the process.
    static ZVCallActionController* controller();

    // Remembers the source of the next call and records it for analytics.
    static void logCallFromSource(const std::string& source);
    // The source last given to logCallFromSource; never cleared.
    static std::string currentCallSource();

    void makeCall(const std::shared_ptr<CallLogDataModel>& record);
    void makeGestureCall(const std::shared_ptr<CallLogDataModel>& record);
    // As makeCall; the two callbacks run whenever the IP-rule sheet shows and goes, until
    // replaced or cleared by releasePopupSheetBlock.
    void makeCall(const std::shared_ptr<CallLogDataModel>& record, std::function<void()> appear,
                  std::function<void()> disappear);
    // Nothing for an empty number; otherwise a record with person id -1 through makeCall.
    void makeCallWithNumber(const std::string& number);
    void releasePopupSheetBlock();

    // Stand-in until the call path lands: it only records what it was asked.
    struct Placed {
        std::string number;
        int32_t personID = -1;
        bool gesture = false;
    };
    static std::vector<Placed>& placedForTesting();

private:
    ZVCallActionController() = default;
    std::function<void()> willAppearPopupSheet_;
    std::function<void()> willDisappearPopupSheet_;
};
