#include "platform/ui/EditMenu.h"

#include <utility>

#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
const std::pair<const char*, const char*> kStandard[] = {
    {"Cut", "cut:"},      {"Copy", "copy:"}, {"Paste", "paste:"}, {"Select", "select:"}, {"Select All", "selectAll:"},
    {"Delete", "delete:"}};
}  // namespace

EditMenu& EditMenu::shared() {
    static EditMenu menu;
    return menu;
}

void EditMenu::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
    target_ = rect;
    view_ = view;
}

Rect EditMenu::targetRect() const {
    auto v = view_.lock();
    if (!v) return target_;
    Rect r = v->convertRectToView(target_, nullptr);
    if (auto w = v->window()) {
        Point o = w->convertPointToScreen(r.origin);
        r.origin = o;
    }
    return r;
}

void EditMenu::setMenuVisible(bool visible) { visible_ = visible && !visibleTitles().empty(); }

std::vector<std::string> EditMenu::visibleTitles() const {
    std::vector<std::string> out;
    if (auto r = Responder::currentFirstResponder())
        for (auto& [title, action] : kStandard)
            if (r->canPerformAction(action)) out.push_back(title);
    for (auto& item : items_) out.push_back(item.title);
    return out;
}

bool EditMenu::tapItem(const std::string& title) {
    if (!visible_) return false;
    if (auto r = Responder::currentFirstResponder()) {
        for (auto& [t, action] : kStandard) {
            if (title == t && r->canPerformAction(action)) {
                visible_ = false;
                r->performAction(action);
                return true;
            }
        }
    }
    for (auto& item : items_) {
        if (item.title == title) {
            visible_ = false;
            auto action = item.action;
            if (action) action();
            return true;
        }
    }
    return false;
}

}  // namespace platform
