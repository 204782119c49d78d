#pragma once
// A row of the dial-search result list: the call-history contact row with the matched name
// characters and number range highlighted, plus a detail button on the right that opens
// the contact's page (or the number's page for a number of no contact). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialer/ui/calllog/DetailButtonContactCell.h"

class SearchResultCell : public DetailButtonContactCell {
public:
    using DetailButtonContactCell::DetailButtonContactCell;
    std::string className() const override { return "SearchResultCell"; }
    static std::shared_ptr<SearchResultCell> initWithStyle(platform::TableViewCellStyle style,
                                                           const std::optional<std::string>& reuseIdentifier) {
        return make<SearchResultCell>(style, reuseIdentifier);
    }
    // Makes "SearchResultCell" known to ZVCreateCell.
    static void registerCellClass();

    void setDataToCell() override;
    bool isShowNumberAttr() const override { return true; }

    // A range as the two-number list {location, length}.
    static std::vector<int32_t> getArratFromRange(platform::text::Range range);

protected:
    void setUp(bool useDefaultSelectedBackgroundColor) override;
};
