#include "app/uikit/rows/CustomEditingCell.h"

void CustomEditingCell::setUp(bool useDefaultSelectedBackgroundColor) {
    FennickTableViewCell::setUp(useDefaultSelectedBackgroundColor);
    setKeepsTouchesFromSelection(true);
}

void CustomEditingCell::touchesEnded(const platform::TouchList&, const platform::Event&) {
    // Kept from the table: the page decides what a tap does.
    auto self = std::static_pointer_cast<CustomEditingCell>(shared_from_this());
    if (auto d = delegate_.lock()) d->clickCell(*self);
}
