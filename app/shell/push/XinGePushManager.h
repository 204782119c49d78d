#pragma once
// The XG push service as the application uses it: starting the kit, registering for
// remote notifications, and reporting the device token with the user's service token to
// the search service once. Class operations only; main thread except the report.
#include <functional>
#include <optional>
#include <string>

class XinGePushManager {
public:
    static void startApp();
    static void registerPushForIOS8();
    static void registerPush();
    // Reports the device once the user has a service token (the feature executor's), unless
    // an earlier report was accepted or there is no network. The exchange runs on a global queue; `done` (when
    // given) is told there whether the service accepted it (false also when nothing was
    // sent).
    static void registerDevice(const std::string& deviceToken, std::function<void(bool accepted)> done = {});
    // The token text: the printed data without "<", ">" and blanks.
    static std::string tokenText(const std::string& printed);
};
