#pragma once
// The common fields of every settings row. Rows are built once by the page builder and
// never edited; current values come from rebuilding the page.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FeatureTipModel;

class SettingItemModel {
public:
    virtual ~SettingItemModel() = default;
    // The row's class name; cells of one class and position are reused for each other.
    virtual std::string className() const { return "SettingItemModel"; }

    // When false the row takes no touches and is drawn in the secondary text colour.
    bool isEnabled = true;
    // Localisation key of the main text.
    std::optional<std::string> title;
    // Localisation key, or text already localised, of the second line or right-hand value.
    std::optional<std::string> subtitle;
    // A settings key whose change rebuilds the page showing the row.
    std::optional<std::string> monitorKey;
    int32_t hintCount = 0;
    // Badge next to the title: 0 none, 1 red dot, 2 "NEW", 3 count.
    int32_t hintType = 0;
    std::shared_ptr<FeatureTipModel> featureTip;
};
