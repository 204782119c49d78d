#pragma once
// A row that opens a web page in the general web page (SettingItemActions opens it).
#include <memory>
#include <optional>
#include <string>

#include "app/settings/ActionableSettingItemModel.h"

class WebPageSettingItemModel : public ActionableSettingItemModel {
public:
    // The address is a localisation key (an address without an entry is used as it is).
    static std::shared_ptr<WebPageSettingItemModel> itemWithTitleUrl(const std::optional<std::string>& title,
                                                                     const std::string& url);
    std::string className() const override { return "WebPageSettingItemModel"; }

    bool isURLLocalized = true;
    std::string url;
};
