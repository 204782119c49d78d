#include "app/settings/GoDetailSettingItemModel.h"

#include "app/settings/DefaultSettingViewController.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingsCreator.h"
#include "app/settings/SettingsPageMakers.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<GoDetailSettingItemModel>
GoDetailSettingItemModel::itemWithTitleSubTitleWithHintTypeWithHintCountPageType(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle, int32_t hintType,
    int32_t hintCount, int32_t pageType) {
    auto item = std::make_shared<GoDetailSettingItemModel>();
    item->title = title;
    item->subtitle = subtitle;
    item->hintType = hintType;
    item->hintCount = hintCount;
    item->settingPageType = pageType;
    return item;
}

std::shared_ptr<GoDetailSettingItemModel> GoDetailSettingItemModel::itemWithTitleSubTitlePageType(
    const std::optional<std::string>& title, const std::optional<std::string>& subtitle, int32_t pageType) {
    return itemWithTitleSubTitleWithHintTypeWithHintCountPageType(title, subtitle, 0, 0, pageType);
}

std::shared_ptr<GoDetailSettingItemModel> GoDetailSettingItemModel::itemWithTitlePageType(
    const std::optional<std::string>& title, int32_t pageType) {
    return itemWithTitleSubTitleWithHintTypeWithHintCountPageType(title, std::nullopt, 0, 0, pageType);
}

void GoDetailSettingItemModel::executeAction(platform::ViewController& controller) {
    // Built first also for the pages shown by other screens: building the feedback page
    // clears its hint.
    auto model = SettingsCreator::creator()->modelForPage(settingPageType);

    std::shared_ptr<platform::ViewController> special;
    switch (settingPageType) {
    case kSettingPageGesture:
        if (SettingsPageMakers::contactAccessRefused()()) return;  // it has shown its alert
        special = SettingsPageMakers::gestureSettings()();
        break;
    case kSettingPageDialAssistant: special = SettingsPageMakers::dialAssistant()(); break;
    case kSettingPageFeedback: special = SettingsPageMakers::feedback()(); break;
    default: break;
    }
    if (settingPageType == kSettingPageGesture || settingPageType == kSettingPageDialAssistant ||
        settingPageType == kSettingPageFeedback) {
        auto navigation = controller.navigationController();
        if (special && navigation) navigation->pushViewController(special, true);
        return;
    }
    if (auto* navigation = navigationStackOf(controller))
        navigation->pushViewController(DefaultSettingViewController::controllerWithPageModel(model), true);
}
