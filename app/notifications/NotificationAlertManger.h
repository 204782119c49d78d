#pragma once
// The two prompts raised outside any page and shown only on a main page: the reminder
// to move the application icon to the dock (type 0) and the rating alert (type 1). A
// queued prompt waits in memory for the next check. Main thread.
#include <functional>
#include <memory>

#include "platform/ui/AlertView.h"

namespace platform {
class ViewController;
}

class NotificationAlertManger : public platform::AlertViewDelegate {
public:
    static NotificationAlertManger& instance();

    // 0 queues the reminder, 1 the rating alert; other values are ignored.
    void addAlertType(int type);
    // Shows one queued prompt, the reminder first.
    void checkShowAlert();
    // At each foreground entry: checks only while a root page is the top page.
    void checkShowAlertOnForeground();
    // The rating alert's answer.
    void alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) override;

    bool ifBottomReminder() const { return ifBottomReminder_; }
    bool ifRateAppStore() const { return ifRateAppStore_; }

    // Forgets the queued prompts (tests).
    void resetForTesting();

private:
    bool ifBottomReminder_ = false;
    bool ifRateAppStore_ = false;
};
