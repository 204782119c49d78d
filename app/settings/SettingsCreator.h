#pragma once
// The one place that knows what every settings page holds: given a page type it builds a
// new page model over the settings record. Nothing is cached; every request builds anew.
#include <cstdint>
#include <memory>

class AppSettingsModel;
class SettingPageModel;

class SettingsCreator {
public:
    // A builder over the shared settings record.
    static std::shared_ptr<SettingsCreator> creator();
    explicit SettingsCreator(std::shared_ptr<AppSettingsModel> appSettings);

    // The page of a type 0...9; nothing for any other type.
    std::shared_ptr<SettingPageModel> modelForPage(int32_t pageType);

    std::shared_ptr<SettingPageModel> mainPage();
    std::shared_ptr<SettingPageModel> customizeActionsPage();
    std::shared_ptr<SettingPageModel> aboutPage();
    // Clears the feedback centre's new-reply hint on every request.
    std::shared_ptr<SettingPageModel> feedbackPage();
    std::shared_ptr<SettingPageModel> gestureDial();
    std::shared_ptr<SettingPageModel> dialAssistant();
    std::shared_ptr<SettingPageModel> additionalLanguagePage();
    std::shared_ptr<SettingPageModel> customizeClickPage();
    std::shared_ptr<SettingPageModel> customizeLeftSwipePage();
    std::shared_ptr<SettingPageModel> customizeRightSwipePage();

    // The application package's short version ("" when the package does not say).
    static std::string applicationShortVersion();

private:
    std::shared_ptr<AppSettingsModel> appSettingsModel_;
};
