#include "app/settings/WebPageSettingItemModel.h"

#include "app/web/CommonWebViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<WebPageSettingItemModel> WebPageSettingItemModel::itemWithTitleUrl(
    const std::optional<std::string>& title, const std::string& url) {
    auto item = std::make_shared<WebPageSettingItemModel>();
    item->title = title;
    item->url = url;
    item->isURLLocalized = true;
    return item;
}

void WebPageSettingItemModel::executeAction(platform::ViewController& controller) {
    auto* navigation = navigationStackOf(controller);
    if (!navigation) return;
    auto web = std::make_shared<CommonWebViewController>();
    web->setUrl_string(isURLLocalized ? platform::L(url) : url);
    web->setHeader_title(platform::L(title.value_or("")));
    navigation->pushViewController(web, true);
}
