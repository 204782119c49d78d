#pragma once
// The home-page list's rows on screen: the heights, the new cells and the refill of reused
// cells the list asks for, by the section type of the data manager's shown index.
#include <memory>
#include <string>

namespace platform {
struct IndexPath;
class TableViewCell;
}  // namespace platform
class UIDataManager;

class UIDataManagerTable {
public:
    // 0 for a group no longer valid.
    static double heightForRowWithIndexPath(const UIDataManager& manager, const platform::IndexPath& indexPath);
    static std::shared_ptr<platform::TableViewCell> createViewWithIndexPath(const UIDataManager& manager,
                                                                            const platform::IndexPath& indexPath,
                                                                            const std::string& identifier);
    // Refills a reused cell's row view; false when the cell lacks the view the row needs.
    static bool resetDataWithCell(const UIDataManager& manager, platform::TableViewCell& cell,
                                  const platform::IndexPath& indexPath);
};
