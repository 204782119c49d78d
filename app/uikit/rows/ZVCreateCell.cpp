/*
 * Makes cells from class names through one shared table of factories, and offers helpers for a
 * row's position and the table footer. createTableViewCell asks the table for a reusable cell
 * first and falls back to newTableViewCell, binding a skin style only to a cell it has just made.
 */
#include "app/uikit/rows/ZVCreateCell.h"

#include <map>

#include "app/uikit/rows/BaseCommonCell.h"
#include "app/uikit/rows/CustomEditingCell.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/skin/WithSkin.h"

namespace ZVCreateCell {

namespace {

// The table is filled on first use, so a registration made during static initialisation elsewhere
// also finds it ready.
std::map<std::string, CellFactory>& cellRegistry() {
    static std::map<std::string, CellFactory> table = [] {
        std::map<std::string, CellFactory> t;
        // The pointer argument only lets T be deduced; it is null and is not dereferenced.
        auto add = [&t]<class T>(const char* name, T*) {
            t[name] = [](platform::TableViewCellStyle style, const std::optional<std::string>& id) {
                return FennickTableViewCell::make<T>(style, id);
            };
        };
        add("FennickTableViewCell", static_cast<FennickTableViewCell*>(nullptr));
        add("BaseCommonCell", static_cast<BaseCommonCell*>(nullptr));
        add("CustomEditingCell", static_cast<CustomEditingCell*>(nullptr));
        return t;
    }();
    return table;
}

}  // namespace

void registerCellClass(const std::string& className, CellFactory factory) {
    cellRegistry()[className] = std::move(factory);
}

std::shared_ptr<platform::TableViewCell> newTableViewCell(const std::string& className,
                                                          platform::TableViewCellStyle style,
                                                          const std::optional<std::string>& reuseIdentifier) {
    auto it = cellRegistry().find(className);
    // An empty std::function would throw when called, so a name registered with one is treated as
    // unknown.
    if (it == cellRegistry().end() || !it->second) return nullptr;
    return it->second(style, reuseIdentifier);
}

std::shared_ptr<platform::TableViewCell> createTableViewCell(platform::TableView& table, const std::string& className,
                                                             platform::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier,
                                                             const std::optional<std::string>& skinStyle,
                                                             const SkinHost& host) {
    // A reused cell is returned as it is: className, style and skinStyle are ignored. Each
    // identifier should therefore stand for one combination of them.
    if (auto cell = table.dequeueReusableCellWithIdentifier(reuseIdentifier)) return cell;
    auto cell = newTableViewCell(className, style, reuseIdentifier);
    if (cell && skinStyle) WithSkin::setSkinStyleWithHostForStyle(*cell, host, skinStyle);
    return cell;
}

int cellPositionOfIndexPath(const platform::TableView& table, platform::IndexPath indexPath) {
    int rows = table.numberOfRowsInSection(indexPath.section);
    if (indexPath.row == 0) return rows == 1 ? kCellPositionSingle : kCellPositionTop;
    // In a section of three, row 1 leaves 3 - 1 = 2 and is middle, while row 2 leaves 1 and is
    // bottom.
    return rows - indexPath.row == 1 ? kCellPositionBottom : kCellPositionMiddle;
}

void setExtraCellLineHidden(platform::TableView& table) {
    auto footer = std::make_shared<platform::View>();
    footer->setBackgroundColor(platform::Color::clearColor());
    table.setTableFooterView(footer);
}

}  // namespace ZVCreateCell
