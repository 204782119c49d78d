#pragma once
// The application's side of the presentation library: starts the facade once at launch,
// copies the packaged rule file into the documents folder, answers the library's questions
// (settings, token, install time, guide points), opens pages for actions, shows the
// action-confirm dialog, runs the invisible dummy toasts and tells the pages when a rule
// file has been loaded (N_PELHAM_LOAD_CONFIG_SUCCESS, on the main thread).
//
// Every other part of the application reaches the library through sharedPSInstance()
// (null before initPelham) and isReady(). Main thread, except initPelham, which may be
// called from the launch's load thread and then runs on the main thread and waits.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/presentation/PresentationDelegates.h"

class PresentationSystem;
enum class PresentSettingType;

// Posted on the main thread, without object or payload, after each end of a local or
// remote load of the rule file.
inline constexpr const char* N_PELHAM_LOAD_CONFIG_SUCCESS = "N_PELHAM_LOAD_CONFIG_SUCCESS";

class PelhamManager : public NativeAppInfoDelegate,
                      public PresentStatisticDelegate,
                      public std::enable_shared_from_this<PelhamManager> {
public:
    static std::shared_ptr<PelhamManager> sharedInstance();
    // The facade stored by initPelham, or null before it.
    static std::shared_ptr<PresentationSystem> sharedPSInstance();
    // YES from the first end of a local load on (handled on the main thread), for good.
    static bool isReady();

    // Starts the library: the manager becomes the facade's delegates, the packaged rule file
    // is copied once per installation or update, and the local load starts.
    void initPelham(bool receiveNewUpdate);
    static void onAppEnterBackground() {}

    // The documents folder, where the library keeps its files.
    static std::string storagePath();
    static std::string configFileName() { return "presentation_ios.xml"; }
    // The settings presentation features may change (guide and badge flags only).
    static std::vector<std::pair<std::string, PresentSettingType>> allowedSettings();

    // Blocks run once the user answered the confirm dialog of a toast's action; the tool-bar
    // strip stores one per toast and removes it when it goes.
    void setActionConformBlock(const std::string& toastId, std::function<void()> block);
    void removeActionConformBlock(const std::string& toastId);
    const std::map<std::string, std::function<void()>>& actionConformDic() const { return actionConformDic_; }

    // What the library asks of its host (the action driver).
    void endLoadLocalFile(bool success);
    void endLoadRemoteFile(bool success);
    bool receiveNewUpdateNotification() const { return receiveNewUpdate_; }
    void showActionConfirmDialogAnd(const std::string& toastId, const std::string& confirmText);
    void close(const std::string&) {}
    void closeToolBarToast() {}
    // Each writes only an allowed name of its type, answering NO for any other.
    bool changeBoolSettingValueOnlyDefault(const std::string& key, bool value, bool onlyDefault);
    bool changeIntSettingValueOnlyDefault(const std::string& key, int32_t value, bool onlyDefault);
    bool changeStringSettingValueOnlyDefault(const std::string& key, const std::string& value, bool onlyDefault);
    bool changeLongSettingValueOnlyDefault(const std::string& key, int64_t value, bool onlyDefault);

    // The pages of actions, through PresentationClient: a page of the application's fixed
    // registry by name (false for a name the registry lacks), and the presentation web page
    // with the address and title (true when a page was opened).
    static bool lauchLocalController(const std::string& name);
    static bool openUrlWebTitleRequestToken(const std::string& url, const std::string& title, bool requestToken);
    // The digit strings of 1 to 20 digits of a "$"-separated list, in order; others dropped.
    static std::vector<std::string> callbackNumbersFromDisplay(const std::string& display);

    // NativeAppInfoDelegate.
    std::optional<std::string> getStringSetting(const std::string& key) override;
    int32_t getIntSetting(const std::string& key) override;
    int64_t getLongSetting(const std::string& key) override;
    bool getBoolSetting(const std::string& key) override;
    std::optional<int> getInitialQuietDays() override { return 0; }
    std::optional<int> getInitialMobileQuietDays() override { return 0; }
    std::optional<std::string> getAuthToken() override;
    std::optional<int64_t> getFirstInstallTimestamp() override;
    bool canExtendAnd(const std::string&, const std::string&) override { return true; }
    bool canPointSelfShowAnd(const std::string& pointId, const std::string& conditions) override;
    bool canPointHolderShowAndAnd(const std::string& pointId, const std::string& conditions,
                                  const std::string& extensionId) override;
    // PresentStatisticDelegate.
    void saveToUsageWithDictionaryAndUsagePath(const platform::Value::Dictionary& record,
                                               const std::string& usagePath) override;

    // Tests: forgets the facade, the ready flag and the blocks; the next sharedInstance()
    // makes a new manager.
    static void resetForTesting();
    // Tests: the facade that sharedPSInstance() answers, without starting anything.
    static void adoptFacadeForTesting(std::shared_ptr<PresentationSystem> facade);

    PelhamManager();
    ~PelhamManager() override;

private:
    class Driver;
    void initPelhamInner();
    static void copyConfigFileToDocument();
    // Runs the dummy toasts the library holds now (at most ten, each once).
    void gettoast();
    bool settingAllowed(const std::string& key, PresentSettingType type) const;

    bool receiveNewUpdate_ = false;
    std::map<std::string, std::function<void()>> actionConformDic_;
    std::shared_ptr<Driver> driver_;
};
