#pragma once
// What the presentation library asks of its host application. The facade holds each
// delegate weakly: a host that went away turns every call into nothing.
//
// Optional operations: an operation whose absence changes what the library does answers
// std::nullopt by default ("the host lacks it"); the others have defaults that do what
// the library does without them (nothing opened, nothing changed, condition not met).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// Host actions: load notices, the storage folder, dialogs, settings changes, pages.
class ActionDriverDelegate {
public:
    virtual ~ActionDriverDelegate() = default;
    virtual void endLoadLocalFile(bool success) = 0;
    virtual void endLoadRemoteFile(bool success) = 0;
    // YES lets an update check skip its gates.
    virtual bool receiveNewUpdateNotification() = 0;
    // The folder of every file of the library.
    virtual std::string storagePath() = 0;
    // Nothing: "presentation_ios.xml".
    virtual std::optional<std::string> configFileName() { return std::nullopt; }
    // Nothing: the library's built-in server address.
    virtual std::optional<std::string> serverURL() { return std::nullopt; }
    virtual void showActionConfirmDialogAnd(const std::string& /*toastId*/, const std::string& /*confirmText*/) {}
    // Take the toast off the screen.
    virtual void close(const std::string& /*toastId*/) {}
    virtual bool changeBoolSettingValueOnlyDefault(const std::string&, bool, bool) { return false; }
    virtual bool changeIntSettingValueOnlyDefault(const std::string&, int32_t, bool) { return false; }
    virtual bool changeStringSettingValueOnlyDefault(const std::string&, const std::string&, bool) { return false; }
    // 64-bit values are handed over whole.
    virtual bool changeLongSettingValueOnlyDefault(const std::string&, int64_t, bool) { return false; }
    // Whether the page was opened.
    virtual bool openUrlWebTitleRequestToken(const std::string& /*url*/, const std::string& /*title*/, bool) {
        return false;
    }
    virtual bool lauchLocalController(const std::string& /*pageName*/) { return false; }
};

// Host information: settings, quiet days, the token, the install time, extension and
// guide-point answers.
class NativeAppInfoDelegate {
public:
    virtual ~NativeAppInfoDelegate() = default;
    // Nothing when the setting has no value.
    virtual std::optional<std::string> getStringSetting(const std::string& key) = 0;
    virtual int32_t getIntSetting(const std::string& key) = 0;
    virtual int64_t getLongSetting(const std::string& key) = 0;
    virtual bool getBoolSetting(const std::string& key) = 0;
    virtual std::optional<int> getInitialQuietDays() { return std::nullopt; }
    virtual std::optional<int> getInitialMobileQuietDays() { return std::nullopt; }
    virtual std::optional<std::string> getAuthToken() = 0;
    // Seconds since 1970; nothing: the history's time stamp serves.
    virtual std::optional<int64_t> getFirstInstallTimestamp() { return std::nullopt; }
    virtual bool canExtendAnd(const std::string& /*extensionPoint*/, const std::string& /*conditions*/) {
        return false;
    }
    virtual bool canPointSelfShowAnd(const std::string& /*pointId*/, const std::string& /*conditions*/) {
        return false;
    }
    virtual bool canPointHolderShowAndAnd(const std::string& /*pointId*/, const std::string& /*conditions*/,
                                          const std::string& /*extensionId*/) {
        return false;
    }
};

// Host statistics sink.
class PresentStatisticDelegate {
public:
    virtual ~PresentStatisticDelegate() = default;
    virtual void saveToUsageWithDictionaryAndUsagePath(const platform::Value::Dictionary& record,
                                                       const std::string& usagePath) = 0;
};
