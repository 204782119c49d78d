#pragma once
// A row that only shows a value and does nothing on tap.
#include <memory>
#include <optional>
#include <string>

#include "app/settings/SettingItemModel.h"

class NonOpSettingItemModel : public SettingItemModel {
public:
    static std::shared_ptr<NonOpSettingItemModel> itemWithTitleSubTitleAdditionalInfo(
        const std::optional<std::string>& title, const std::optional<std::string>& subtitle,
        const std::optional<std::string>& additionalInfo);
    std::string className() const override { return "NonOpSettingItemModel"; }

    // Shown on the right, or on the second line when the row has a subtitle (a
    // localisation key or plain text).
    std::optional<std::string> additionalInfo;
};
