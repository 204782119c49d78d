#pragma once
// Table helpers: cells made by class name through an explicit registry and bound to a skin
// style, the place of a row in its section, and no separators under the last row.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/skin/SkinHandler.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace ZVCreateCell {

using CellFactory = std::function<std::shared_ptr<platform::TableViewCell>(
    platform::TableViewCellStyle, const std::optional<std::string>& reuseIdentifier)>;

// Makes the class name known (a later registration replaces an earlier one). The kit's own
// rows are known from the start.
void registerCellClass(const std::string& className, CellFactory factory);
template <class T>
void registerCellClass(const std::string& className) {
    registerCellClass(className, [](platform::TableViewCellStyle style, const std::optional<std::string>& id) {
        return T::template make<T>(style, id);
    });
}

// A waiting cell of that identifier, or a new one bound to the style (nil: unbound) under
// the host. Nil for an unknown class name.
std::shared_ptr<platform::TableViewCell> createTableViewCell(platform::TableView& table, const std::string& className,
                                                             platform::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier,
                                                             const std::optional<std::string>& skinStyle,
                                                             const SkinHost& host);
// A new cell of that class; nil for an unknown class name.
std::shared_ptr<platform::TableViewCell> newTableViewCell(const std::string& className,
                                                          platform::TableViewCellStyle style,
                                                          const std::optional<std::string>& reuseIdentifier);
// 3 for the only row of its section, else 0 top, 2 bottom, 1 middle.
int cellPositionOfIndexPath(const platform::TableView& table, platform::IndexPath indexPath);
// An empty clear footer, so the table draws no separators below its last row.
void setExtraCellLineHidden(platform::TableView& table);

}  // namespace ZVCreateCell
