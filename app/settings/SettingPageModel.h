#pragma once
// A settings page: its type, title, sections and the settings keys whose change rebuilds
// it. Pages shown by other screens (feedback, gesture, dialling assistant) have no
// sections.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AppSettingsModel;
class SettingSectionModel;

// Page types.
enum SettingPageType : int32_t {
    kSettingPageMain = 0,
    kSettingPageCustomizeActions = 1,
    kSettingPageAbout = 2,
    kSettingPageFeedback = 3,
    kSettingPageGesture = 4,
    kSettingPageDialAssistant = 5,
    kSettingPageAdditionalLanguage = 6,
    kSettingPageCustomizeClick = 7,
    kSettingPageCustomizeLeftSwipe = 8,
    kSettingPageCustomizeRightSwipe = 9,
};

class SettingPageModel {
public:
    using Sections = std::vector<std::shared_ptr<SettingSectionModel>>;

    // monitorKeys joins the sections' lists in section order.
    static std::shared_ptr<SettingPageModel> pageWithTitleSectionsTypeSettings(
        const std::optional<std::string>& title, std::optional<Sections> sections, int32_t pageType,
        std::shared_ptr<AppSettingsModel> settings);

    // Writes the settings record to its file; false when it cannot.
    [[nodiscard]] bool save() const;

    int32_t pageType = 0;
    std::optional<std::string> title;
    std::optional<Sections> sections;
    std::vector<std::string> monitorKeys;
    std::shared_ptr<AppSettingsModel> settings;
};
