#pragma once
// A table of rows. For now a plain view carrying the looks a table has: its style, the
// separator style and colour and the row height; scrolling and the data source build on it.
#include <optional>

#include "platform/ui/View.h"

namespace platform {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableView : public View {
public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain);
    TableView(const Rect& frame, TableViewStyle style);
    std::string className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; setNeedsDisplay(); }
    // The colour of the lines between rows; the default grey until set.
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c) { separatorColor_ = c; setNeedsDisplay(); }

    static constexpr double kDefaultRowHeight = 44;
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; setNeedsLayout(); }

private:
    TableViewStyle style_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgba(200 / 255.0, 199 / 255.0, 204 / 255.0, 1);
    double rowHeight_ = kDefaultRowHeight;
};

}  // namespace platform
