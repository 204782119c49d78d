/*
 * Builds the settings pages from rows and sections, with modelForPage choosing the builder by page
 * type. The rows and pages share one settings record: switches and choices read and write it
 * through their key, while detail rows receive subtitle text worked out during the build. Pages
 * that offer one choice among several go through a common helper. Keys to watch must be on a
 * section before the page is made, because the page copies them at that moment.
 */
#include "app/settings/SettingsCreator.h"

#include <utility>
#include <vector>

#include "app/foundation/settings/AppSettingsKeys.h"
#include "app/foundation/AppConfiguration.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/NonOpSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingSectionModel.h"
#include "app/settings/SingleSelectionSettingItemModel.h"
#include "app/settings/SwitchSettingItemModel.h"
#include "app/settings/WebPageSettingItemModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"

using platform::L;
using Items = SettingSectionModel::Items;

namespace {

// Shown on the About page as fixed text. The version beside it is read from Info.plist, so
// changing one does not change the other.
constexpr const char* kUpdateDate = "2015/08/26";

// Version 7.1 gives true and 8.0 gives false.
bool belowVersion8() { return DefaultUIAlertViewHandler::systemVersionValue() < 8.0f; }

// One section of choices over one key, which the section also watches.
std::shared_ptr<SettingPageModel> choicePage(const std::shared_ptr<AppSettingsModel>& settings, const char* title,
                                             int32_t type, const char* key,
                                             const std::vector<std::pair<const char*, int>>& choices) {
    Items items;
    // The rows differ in expected value but share the key, so storing one choice unticks the
    // others. With 1 stored under the left swipe key, "Send message" is checked and "Dial" is not.
    for (const auto& [name, value] : choices)
        items.push_back(SingleSelectionSettingItemModel::itemWithTitleSettingKeyForExpectedValueInSettings(
            name, key, platform::Value(value), settings));
    auto section = SettingSectionModel::sectionWithItems(std::move(items));
    // Choice rows set no monitorKey of their own, so the section has collected nothing and the key
    // is added by hand. This has to come before the page is made, or the page would not watch the
    // key.
    section->monitorKeys.push_back(key);
    return SettingPageModel::pageWithTitleSectionsTypeSettings(title, SettingPageModel::Sections{section}, type,
                                                               settings);
}

}  // namespace

std::shared_ptr<SettingsCreator> SettingsCreator::creator() {
    return std::make_shared<SettingsCreator>(AppSettingsModel::appSettings());
}

SettingsCreator::SettingsCreator(std::shared_ptr<AppSettingsModel> appSettings)
    : appSettingsModel_(std::move(appSettings)) {}

// A new page type needs a case here as well as an enum value; without one, a row pointing to it
// gets null instead of a page.
std::shared_ptr<SettingPageModel> SettingsCreator::modelForPage(int32_t pageType) {
    switch (pageType) {
    case kSettingPageMain: return mainPage();
    case kSettingPageCustomizeActions: return customizeActionsPage();
    case kSettingPageAbout: return aboutPage();
    case kSettingPageFeedback: return feedbackPage();
    case kSettingPageGesture: return gestureDial();
    case kSettingPageDialAssistant: return dialAssistant();
    case kSettingPageAdditionalLanguage: return additionalLanguagePage();
    case kSettingPageCustomizeClick: return customizeClickPage();
    case kSettingPageCustomizeLeftSwipe: return customizeLeftSwipePage();
    case kSettingPageCustomizeRightSwipe: return customizeRightSwipePage();
    default: return nullptr;
    }
}

std::shared_ptr<SettingPageModel> SettingsCreator::mainPage() {
    const auto& s = appSettingsModel_;
    auto section1 = SettingSectionModel::sectionWithItems({
        GoDetailSettingItemModel::itemWithTitlePageType("Gesture dialing", kSettingPageGesture),
        GoDetailSettingItemModel::itemWithTitlePageType("Dialing assistant", kSettingPageDialAssistant),
    });

    Items switches;
    // The "Call confirm" row exists only below system version 8. On later systems the section
    // starts with "Dial tone", so row positions in it are not fixed.
    if (belowVersion8()) {
        switches.push_back(SwitchSettingItemModel::itemWithTitleSettingKeyInSettingsAction(
            "Call confirm", AppSettingsKeys::kCallConfirm.name, s, [](bool on) {
                // SwitchSettingItemModel::setOn stores the new state before it calls this block,
                // so the alert follows the change and does not hold it back. Turning the switch on
                // shows nothing.
                if (!on && belowVersion8())
                    DefaultUIAlertViewHandler::showAlertView(
                        std::string(), L("Turn off this option will lead to unable to return Zuvi after dialing"));
            }));
    }
    switches.push_back(
        SwitchSettingItemModel::itemWithTitleSettingKeyInSettings("Dial tone", AppSettingsKeys::kDialTone.name, s));
    // A width of 320 takes the "Iphone 4" subtitle, while 350 and above take the general one.
    switches.push_back(SwitchSettingItemModel::itemWithTitleItemWithSubtitleSettingKeyInSettings(
        "Dial Vibrate", screenWidth() < 350 ? "Dial Vibrate Subtitle In Iphone 4" : "Dial Vibrate Subtitle",
        AppSettingsKeys::kVibrateWhenDialConnected.name, s));
    auto section2 = SettingSectionModel::sectionWithItems(std::move(switches));

    // Both detail subtitles are snapshots of the record taken now: slide_confirm true gives the
    // localised "Opening", false "Closing". A later change shows up only in a page built anew.
    auto section3 = SettingSectionModel::sectionWithItems({
        GoDetailSettingItemModel::itemWithTitleSubTitlePageType(
            "Slide on the item", L(s->slide_confirm() ? "Opening" : "Closing"), kSettingPageCustomizeActions),
        GoDetailSettingItemModel::itemWithTitleSubTitlePageType(
            "Click the item", AppSettingsModel::actionName(s->listClick()), kSettingPageCustomizeClick),
        SwitchSettingItemModel::itemWithTitleSettingKeyInSettings("Display caller number location in list",
                                                                  AppSettingsKeys::kDisplayLocation.name, s),
    });
    auto section4 = SettingSectionModel::sectionWithItems({
        GoDetailSettingItemModel::itemWithTitlePageType("About", kSettingPageAbout),
    });
    return SettingPageModel::pageWithTitleSectionsTypeSettings(
        "Settings", SettingPageModel::Sections{section1, section2, section3, section4}, kSettingPageMain, s);
}

std::shared_ptr<SettingPageModel> SettingsCreator::customizeActionsPage() {
    const auto& s = appSettingsModel_;
    // The switch reads the record whenever it is asked for its state, but the two swipe rows hold
    // action names fixed during this build.
    auto section = SettingSectionModel::sectionWithItems({
        SwitchSettingItemModel::itemWithTitleSettingKeyInSettings("Switch to slide on the item",
                                                                  AppSettingsKeys::kSlideConfirm.name, s),
        GoDetailSettingItemModel::itemWithTitleSubTitlePageType(
            "Slide left on the item", AppSettingsModel::actionName(s->listSwipeLeft()), kSettingPageCustomizeLeftSwipe),
        GoDetailSettingItemModel::itemWithTitleSubTitlePageType("Slide right on the item",
                                                                AppSettingsModel::actionName(s->listSwipeRight()),
                                                                kSettingPageCustomizeRightSwipe),
    });
    // The swipe rows carry no monitorKey, so their keys are added here. A choice made on either
    // swipe page then rebuilds this page and refreshes the action names.
    section->monitorKeys.push_back(AppSettingsKeys::kListSwipeLeft.name);
    section->monitorKeys.push_back(AppSettingsKeys::kListSwipeRight.name);
    return SettingPageModel::pageWithTitleSectionsTypeSettings("Slide on the item", SettingPageModel::Sections{section},
                                                               kSettingPageCustomizeActions, s);
}

std::shared_ptr<SettingPageModel> SettingsCreator::aboutPage() {
    // These rows hold no settings key, so the page watches nothing. An empty version string still
    // yields a "Version" row.
    auto section = SettingSectionModel::sectionWithItems({
        NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo("Version", std::nullopt, applicationShortVersion()),
        NonOpSettingItemModel::itemWithTitleSubTitleAdditionalInfo("Update date", std::nullopt,
                                                                   std::string(kUpdateDate)),
        WebPageSettingItemModel::itemWithTitleUrl("Privacy statement", AppConfiguration::privacyPageUrl()),
    });
    return SettingPageModel::pageWithTitleSectionsTypeSettings("About", SettingPageModel::Sections{section},
                                                               kSettingPageAbout, appSettingsModel_);
}

std::shared_ptr<SettingPageModel> SettingsCreator::feedbackPage() {
    // This write makes the builder more than a query, also when it is reached through
    // modelForPage. Call it only when the page is really wanted, since building it to look at the
    // model clears the hint too.
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kUmfeedbackNewHint, false);
    // Sections are left unset rather than given as an empty list, and monitorKeys stays empty, so
    // no settings change rebuilds the page.
    return SettingPageModel::pageWithTitleSectionsTypeSettings("Feedback", std::nullopt, kSettingPageFeedback,
                                                               appSettingsModel_);
}

std::shared_ptr<SettingPageModel> SettingsCreator::gestureDial() {
    return SettingPageModel::pageWithTitleSectionsTypeSettings("Gesture", std::nullopt, kSettingPageGesture,
                                                               appSettingsModel_);
}

std::shared_ptr<SettingPageModel> SettingsCreator::dialAssistant() {
    return SettingPageModel::pageWithTitleSectionsTypeSettings("DialAssistant", std::nullopt, kSettingPageDialAssistant,
                                                               appSettingsModel_);
}

std::shared_ptr<SettingPageModel> SettingsCreator::additionalLanguagePage() {
    // The numbers are what the record stores, while the names are only titles. Reordering the list
    // is harmless to stored choices, but renumbering it would change what they mean.
    return choicePage(appSettingsModel_, "Secondary language", kSettingPageAdditionalLanguage,
                      AppSettingsKeys::kSecondaryLanguage.name,
                      {{"Default", 0}, {"Greek", 1}, {"Hebrew", 2}, {"Persian", 3}, {"Russian", 4}});
}

std::shared_ptr<SettingPageModel> SettingsCreator::customizeClickPage() {
    // Click and swipe values go through the same actionName, so they share one numbering. Since 1
    // is "Send message" on the swipe pages, "Show all numbers" is 2 here and 1 is not offered.
    return choicePage(appSettingsModel_, "Click the item", kSettingPageCustomizeClick,
                      AppSettingsKeys::kListOnClick.name, {{"Dial", 0}, {"Show all numbers", 2}});
}

std::shared_ptr<SettingPageModel> SettingsCreator::customizeLeftSwipePage() {
    // Left and right swipes offer the same two choices under separate keys, so each side is set
    // independently.
    return choicePage(appSettingsModel_, "Slide left on the item", kSettingPageCustomizeLeftSwipe,
                      AppSettingsKeys::kListSwipeLeft.name, {{"Dial", 0}, {"Send message", 1}});
}

std::shared_ptr<SettingPageModel> SettingsCreator::customizeRightSwipePage() {
    return choicePage(appSettingsModel_, "Slide right on the item", kSettingPageCustomizeRightSwipe,
                      AppSettingsKeys::kListSwipeRight.name, {{"Dial", 0}, {"Send message", 1}});
}

std::string SettingsCreator::applicationShortVersion() {
    // Each step that can fail, from finding the file to reading a dictionary from it, ends in an
    // empty string, so the caller needs no error handling.
    const std::string path = platform::Files::pathForResource("Info.plist");
    if (path.empty()) return "";
    auto info = platform::PropertyList::readFile(path);
    if (!info || !info->isDictionary()) return "";
    const auto& d = info->dictionaryValue();
    auto it = d.find("CFBundleShortVersionString");
    // The type is checked before the string is taken. A string "5.1" is returned as it stands,
    // while a numeric 5 gives an empty string.
    return it != d.end() && it->second.isString() ? it->second.stringValue() : "";
}
