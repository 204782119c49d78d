// A push payload as the push service delivers it (JSON): its action type and value, and
// for a dialog the dialog's JSON and the action of each of its buttons.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/shell/push/NotificationHandler.h"
#include "platform/foundation/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto payload = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!payload) return 0;
    const int type = NotificationHandler::getNotificationActionType(*payload);
    const auto value = NotificationHandler::getNotificationAction(*payload);
    if (type < 0 || type > 3 || value.has_value() == (type == NotificationHandler::kNone)) __builtin_trap();
    if (type == NotificationHandler::kDialog && value) {
        if (auto dialog = platform::Json::parse(*value); dialog && dialog->isDictionary()) {
            for (const char* button : {"cancel", "confirm"}) {
                const platform::Value& part = (*dialog)[button];
                if (!part.isDictionary()) continue;
                NotificationHandler::getNotificationActionType(part["action"]);
                NotificationHandler::getNotificationAction(part["action"]);
            }
        }
    }
    return 0;
}
