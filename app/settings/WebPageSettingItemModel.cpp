/*
 * Builds a row from a title and a web address, with isURLLocalized set on every row made here.
 */
#include "app/settings/WebPageSettingItemModel.h"

std::shared_ptr<WebPageSettingItemModel> WebPageSettingItemModel::itemWithTitleUrl(
    const std::optional<std::string>& title, const std::string& url) {
    auto item = std::make_shared<WebPageSettingItemModel>();
    item->title = title;
    item->url = url;
    item->isURLLocalized = true;
    return item;
}
