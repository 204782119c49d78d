#include "app/dialer/ui/SearchResultCell.h"

#include "app/uikit/rows/ZVCreateCell.h"

void SearchResultCell::registerCellClass() { ZVCreateCell::registerCellClass<SearchResultCell>("SearchResultCell"); }

void SearchResultCell::setUp(bool useDefaultSelectedBackgroundColor) {
    // The base gives the row its swipe strategy and opens or closes the slide items.
    DetailButtonContactCell::setUp(useDefaultSelectedBackgroundColor);
    addDetailButton(*userContentView());
    setIsHighlightedName(true);
    setIsHighlightedNumber(true);
}

void SearchResultCell::setDataToCell() {
    if (currentData().has_value()) DetailButtonContactCell::setDataToCell();
}

std::vector<int32_t> SearchResultCell::getArratFromRange(platform::text::Range range) {
    return {static_cast<int32_t>(range.location), static_cast<int32_t>(range.length)};
}
