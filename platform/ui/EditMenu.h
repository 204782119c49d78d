#pragma once
// The edit menu (copy, paste and the application's own items) shown over a rectangle of a
// view. Its standard commands are those the first responder can perform now; custom items
// follow. While visible it shows as a dark bar of items above the rectangle (below it when
// there is no room) in the view's window, its standard items titled in the device's
// language; a tap on an item performs it, a touch anywhere else hides the menu. The device
// side may also pick an item by its title. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class View;

struct MenuItem {
    std::string title;
    std::function<void()> action;
};

class EditMenu {
public:
    static EditMenu& shared();

    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setTargetRect(const Rect& rect, const std::shared_ptr<View>& view);
    // In screen points.
    Rect targetRect() const;
    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible);

    // Titles shown now: "Cut", "Copy", "Paste", "Select", "Select All", "Delete" as the first
    // responder allows, then the custom items.
    std::vector<std::string> visibleTitles() const;
    // Device side: performs the item of that title and hides the menu; false when the
    // menu is hidden or shows no such item.
    bool tapItem(const std::string& title);
    // The bar on the screen while the menu shows (null otherwise).
    std::shared_ptr<View> menuView() const { return menuView_; }

private:
    EditMenu() = default;
    void showView();
    void hideView();
    std::shared_ptr<View> menuView_;
    std::vector<MenuItem> items_;
    Rect target_;
    std::weak_ptr<View> view_;
    bool visible_ = false;
};

}  // namespace platform
