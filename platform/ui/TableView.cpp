#include "platform/ui/TableView.h"

namespace platform {

TableView::TableView(TableViewStyle style) : TableView(Rect{}, style) {}

TableView::TableView(const Rect& frame, TableViewStyle style) : View(frame), style_(style) {
    if (style == TableViewStyle::Grouped) setBackgroundColor(Color::rgba(239 / 255.0, 239 / 255.0, 244 / 255.0, 1));
    else setBackgroundColor(Color::whiteColor());
}

}  // namespace platform
