#pragma once
// The presentation library's facade: one shared instance through which the host starts
// the library, asks which toast of a kind may show now, and reports what the user did
// with a toast or a page; the library's own parts reach each other through it.
//
// Main thread only. An operation without a result that is called from another thread is
// moved to the main queue; one with a result answers nothing there (null, -1, 0 or NO)
// and says so in the log.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/presentation/NetworkState.h"
#include "app/presentation/PresentToast.h"
#include "platform/foundation/Value.h"

class ActionDriverDelegate;
class NativeAppInfoDelegate;
class PresentStatisticDelegate;
class PresentConfigUpdater;
class PresentHistoryManager;
class Presentations;

// The value types of settings that actions may change.
enum class PresentSettingType { Bool, Int, Long, String };

class PresentationSystem : public std::enable_shared_from_this<PresentationSystem> {
public:
    using ToastList = std::vector<std::shared_ptr<PresentToast>>;

    static std::shared_ptr<PresentationSystem> sharedInstance();
    // Tests: the next sharedInstance() makes a new facade.
    static void resetForTesting();
    // The server address used when the host offers none; https and a reserved name by
    // default.
    static std::string builtInServerAddress();
    static void setBuiltInServerAddress(const std::string& address);

    // Loading and updating (the updater).
    void presentationInitialize();
    void presentationUpdate();
    void checkUpdateFile();
    void downloadConfigFileWithBlock(std::function<void(bool)> block);
    void setUpdateStatus(bool updating);
    bool getUpdateStatus() const;

    // Saves the histories.
    void saveData();
    void setNewPresentations(std::shared_ptr<Presentations> presentations);
    std::shared_ptr<Presentations> getPresentations() const;
    std::shared_ptr<PresentHistoryManager> getHistoryManager() const;

    // The host's storage folder ("" without an action driver), file name and server.
    std::string storagePath() const;
    std::string configFileName() const;
    std::string getServer() const;
    // Language and country of the device's locale, lower-cased ("zh-cn").
    std::string getLocale() const;
    std::optional<std::string> getAuthToken() const;

    // Probes the network anew.
    NetworkState getNetworkState() const;
    // Requirement 4 none, 3 any, 1 Wi-Fi, 2 mobile; any other code is never met.
    static bool meetNetworkWithWifiMobileIfNeeded(bool wifi, bool mobile, int requirement);
    // A set is loaded and the kind is not quiet.
    bool getToastConditions(PresentToastKind kind) const;

    std::shared_ptr<PresentToast> getToolbarToast() const;
    std::shared_ptr<PresentToast> getDummyToast() const;
    std::shared_ptr<PresentToast> getBackgroundImageToast() const;
    std::shared_ptr<PresentToast> getFreecallHangupToast() const;
    // The toasts for an extension point, possibly none; nothing while they may not show.
    [[nodiscard]] std::optional<ToastList> getExtensionStaticToastAndKeyName(const std::string& extensionPoint) const;
    std::shared_ptr<PresentToast> getToastByFeatureId(const std::string& toastId) const;
    bool isToastExistWithToastId(const std::string& toastId) const;
    // The shown count; -1 without a history record.
    int getPresentTimesWithToastId(const std::string& toastId) const;
    // Sets the record's cleared flag without saving.
    void setNotShowAgainWithToastIdAnd(const std::string& toastId, bool notAgain);
    std::optional<std::string> getPresentImagePath(const std::string& toastId) const;
    std::optional<std::string> getDownloadFilePath(const std::string& toastId) const;

    // Guide points: 0 and -1 without a guide-points toast; reports are then dropped.
    int getGuidePointNumber(const std::string& key) const;
    int getGuidePointType(const std::string& key) const;
    void getGuidePointClicked(const std::string& key);
    void getGuidePointShown(const std::string& key);

    // Reports of the pages.
    void shown(const std::string& toastId);
    void closed(const std::string& toastId);
    void cleaned(const std::string& toastId);
    void clicked(const std::string& toastId);
    void actionPerformed(const std::string& toastId);
    void clickedAnd(const std::string& toastId, bool confirmed);
    void webPageOpenedWithUrl(const std::string& url);
    void webPageLoadedWithUrl(const std::string& url);
    // An event (PresentEventCodes.h) with its info (a list, or null).
    void actionPerformedAnd(int eventCode, const platform::Value& info);
    void clickException(const std::shared_ptr<PresentToast>& toast);
    void setNewCleanType(int code);
    int getCleanType() const { return cleanType; }

    // The settings (name and type) that settings actions may change; none by default.
    void setAllowedSettings(std::vector<std::pair<std::string, PresentSettingType>> allowed);
    bool isSettingAllowed(const std::string& name, PresentSettingType type) const;

    // Held weakly.
    std::shared_ptr<NativeAppInfoDelegate> nativeAppInfoDelegate() const { return nativeAppInfoDelegate_.lock(); }
    std::shared_ptr<ActionDriverDelegate> actionDriverDelegate() const { return actionDriverDelegate_.lock(); }
    std::shared_ptr<PresentStatisticDelegate> statisticDelegate() const { return statisticDelegate_.lock(); }
    // From another thread (the launch's load thread) the setting waits its turn on the
    // main queue, ahead of the calls queued after it.
    void setNativeAppInfoDelegate(const std::shared_ptr<NativeAppInfoDelegate>& d);
    void setActionDriverDelegate(const std::shared_ptr<ActionDriverDelegate>& d);
    void setStatisticDelegate(const std::shared_ptr<PresentStatisticDelegate>& d);

    PresentationSystem();

private:
    std::shared_ptr<PresentToast> oneToastOfKind(PresentToastKind kind, const char* operation) const;
    std::shared_ptr<PresentToast> guidePointsToast() const;

    bool isUpdating = false;
    std::weak_ptr<NativeAppInfoDelegate> nativeAppInfoDelegate_;
    std::weak_ptr<ActionDriverDelegate> actionDriverDelegate_;
    std::weak_ptr<PresentStatisticDelegate> statisticDelegate_;
    std::shared_ptr<PresentHistoryManager> presentHistories;
    std::shared_ptr<Presentations> presents;
    std::shared_ptr<PresentConfigUpdater> updater;
    int cleanType = 0;
    std::vector<std::pair<std::string, PresentSettingType>> allowedSettings_;
};
