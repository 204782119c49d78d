#pragma once
// Which way the call history is filled, and the settings file advancedSetting.plist.
// The capability answers are fixed: the system call history is never read
// (isAccessCallDB NO), every listed call gets its run of missed calls (isShowLogsType
// YES), there is no add-on (getAdvancedTweakVersion −1) and none is probed for
// (canHaveTweak NO). Nothing outside the application can change them.
//
// The copy of the system call history lives in the call history (CallLog::syncCalllog),
// which copies only while isAccessCallDB answers YES.
#include <string>

#include "platform/foundation/Value.h"

class AdvancedCalllog {
public:
    static bool isAccessCallDB() { return false; }
    static bool isShowLogsType() { return true; }
    static int getAdvancedTweakVersion() { return -1; }
    static bool canHaveTweak() { return false; }

    // data.sqlite in the documents folder.
    static std::string getZVDialerDBPath();
    // At launch: the newest add-on version known ("4580") and the network caller-id
    // switch (YES) into the settings file.
    static void prepare();
    // At launch, after prepare: logs EV_LAUNCH_WITH_TWEAK when an add-on answers a
    // version, which never happens here.
    static void reportVersion();

    // Sets the value (which must not be null) under the key in the dictionary kept in
    // advancedSetting.plist in the documents folder, and writes the file back atomically
    // when it is writable or missing. Callers on different threads are serialised.
    static void addAdvancedSettingForKey(const platform::Value& value, const std::string& key);
    // The same for several keys at once (null values are skipped), in one write; a file
    // that already holds every value is not written again.
    static void addAdvancedSettings(const platform::Value::Dictionary& values);
    // The path of advancedSetting.plist.
    static std::string advancedSettingPath();
};
