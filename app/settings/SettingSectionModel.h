#pragma once
// An ordered group of settings rows, with the settings keys its rows watch.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SettingItemModel;

class SettingSectionModel {
public:
    using Items = std::vector<std::shared_ptr<SettingItemModel>>;

    // monitorKeys collects the non-empty monitor keys of the rows in order (a key two rows
    // carry stands twice).
    static std::shared_ptr<SettingSectionModel> sectionWithTitleItems(const std::optional<std::string>& title,
                                                                      Items items);
    static std::shared_ptr<SettingSectionModel> sectionWithItems(Items items);

    std::optional<std::string> title;
    Items items;
    // A page builder may append keys before it makes the page.
    std::vector<std::string> monitorKeys;
};
