#pragma once
// The contract between a contact row and the object that runs its tap and swipe actions.
// Every operation is optional: the defaults do nothing. Directions: 1 left swipe, 2 right
// swipe; any other value means the tap action.
#include <any>
#include <functional>
#include <memory>

namespace platform {
class GestureRecognizer;
class Image;
class TableViewCell;
}  // namespace platform

class ContactsCellStrategyDelegate {
public:
    using PanAction = std::function<void(platform::GestureRecognizer&)>;

    virtual ~ContactsCellStrategyDelegate() = default;
    // The action icon of the direction: normal when the flag is true, highlighted when false.
    virtual std::shared_ptr<platform::Image> imageForMove(int type, bool isNormalImage) {
        (void)type, (void)isNormalImage;
        return nullptr;
    }
    virtual void onClick(const std::any& data) { (void)data; }
    virtual void onPanClick(const std::any& data, int type) { (void)data, (void)type; }
    // Gives the cell a pan recogniser running the action, with the cell (a gesture recogniser
    // delegate) as its delegate.
    virtual void createPanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell, PanAction action) {
        (void)cell, (void)action;
    }
    virtual void removePanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell) { (void)cell; }
    virtual void setPopupSheetBlock(std::function<void()> show, std::function<void()> disappear) {
        (void)show, (void)disappear;
    }
};
