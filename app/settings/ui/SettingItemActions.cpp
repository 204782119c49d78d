#include "app/settings/ui/SettingItemActions.h"

#include <memory>
#include <optional>

#include "app/settings/GoDetailSettingItemModel.h"
#include "app/settings/SettingPageModel.h"
#include "app/settings/SettingsCreator.h"
#include "app/settings/WebPageSettingItemModel.h"
#include "app/settings/ui/DefaultSettingViewController.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/Navigator.h"
#include "app/web/ui/CommonWebViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"

namespace {

// The page itself when it is a navigation controller, else its parent when that is one.
platform::NavigationController* navigationStackOf(platform::ViewController& controller) {
    if (auto* navigation = dynamic_cast<platform::NavigationController*>(&controller)) return navigation;
    return dynamic_cast<platform::NavigationController*>(controller.parentViewController().get());
}

void openDetail(const GoDetailSettingItemModel& item, platform::ViewController& controller) {
    const int32_t pageType = item.settingPageType;
    // Built first also for the pages shown by other screens: building the feedback page
    // clears its hint.
    auto model = SettingsCreator::creator()->modelForPage(pageType);

    // The pages of other screens open through their routes.
    std::optional<PageRoute> route;
    switch (pageType) {
    case kSettingPageGesture:
        if (FunctionUtility::judgeContactAccessFail()) return;  // it has shown its alert
        route = route::GestureSettings{};
        break;
    case kSettingPageDialAssistant: route = route::DialAssistant{}; break;
    case kSettingPageFeedback: route = route::FeedbackFaq{}; break;
    default: break;
    }
    if (route) {
        auto navigation = controller.navigationController();
        if (!navigation) return;
        if (auto page = Navigator::make(*route)) navigation->pushViewController(page, true);
        return;
    }
    if (auto* navigation = navigationStackOf(controller))
        navigation->pushViewController(DefaultSettingViewController::controllerWithPageModel(model), true);
}

void openWeb(const WebPageSettingItemModel& item, platform::ViewController& controller) {
    auto* navigation = navigationStackOf(controller);
    if (!navigation) return;
    auto web = std::make_shared<CommonWebViewController>();
    web->setUrl_string(item.isURLLocalized ? platform::L(item.url) : item.url);
    web->setHeader_title(platform::L(item.title.value_or("")));
    navigation->pushViewController(web, true);
}

}  // namespace

void SettingItemActions::perform(ActionableSettingItemModel& item, platform::ViewController& page) {
    if (const auto* detail = dynamic_cast<const GoDetailSettingItemModel*>(&item)) return openDetail(*detail, page);
    if (const auto* web = dynamic_cast<const WebPageSettingItemModel*>(&item)) return openWeb(*web, page);
    item.executeAction(page);
}
