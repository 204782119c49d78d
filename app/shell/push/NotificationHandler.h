#pragma once
// Turns an opened push's payload into what the user sees: a tab of the root page, a page
// from the fixed registry, a web page, the store page, the market after a login, an
// alert or a message card whose buttons carry further actions. Counts each identified
// opening. No state of its own. Main thread.
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class NotificationHandler {
public:
    // Action types: 0 link, 1 page, 2 dialog, 3 none.
    enum ActionType { kLink = 0, kPage = 1, kDialog = 2, kNone = 3 };

    static void handleNotification(const platform::Value& payload);
    // The first of "url", "controller", "dialog" present gives the type; a value that is
    // not a string counts as no action.
    static int getNotificationActionType(const platform::Value& dictionary);
    static std::optional<std::string> getNotificationAction(const platform::Value& dictionary);
    static void doActionFromNotification(const std::optional<std::string>& value, int type);
    // Shows the dialog described by the JSON text.
    static void parseDialogAction(const std::string& json);
    // Brings the root page to the front with the tab "0", "1" or "2".
    static void pushViewToRootViewController(const std::string& index);
};
