/*
 * Groups rows into a section and gathers the settings keys they watch, which a page later copies
 * from the section.
 */
#include "app/settings/SettingSectionModel.h"

#include "app/settings/SettingItemModel.h"

std::shared_ptr<SettingSectionModel> SettingSectionModel::sectionWithTitleItems(const std::optional<std::string>& title,
                                                                                Items items) {
    auto section = std::make_shared<SettingSectionModel>();
    section->title = title;
    section->items = std::move(items);
    // Reads section->items because the parameter was moved from above. Null rows stay in the
    // section but add no key.
    for (const auto& item : section->items)
        if (item && item->monitorKey && !item->monitorKey->empty()) section->monitorKeys.push_back(*item->monitorKey);
    return section;
}

std::shared_ptr<SettingSectionModel> SettingSectionModel::sectionWithItems(Items items) {
    return sectionWithTitleItems(std::nullopt, std::move(items));
}
