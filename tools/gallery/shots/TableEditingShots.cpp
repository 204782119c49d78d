// Row editing and the system menus of the lists: the call log in edit mode with a row's
// delete button, a contact's call history with the delete button a left swipe shows, and
// the copy and paste menu of the dialled number. (The single-choice settings pages show
// their checkmarks in the settings shots.)
#include "platform/ui/EditMenu.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Window.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

bool tapTarget(phonesim::Simulator& sim, const std::string& target, std::string* error) {
    sim.settle();
    auto point = phonesim::Simulator::targetPoint(target, 0);
    if (!point) {
        if (error) *error = "no " + target + " shows";
        return false;
    }
    platform::EventInjector::tap(*point);
    sim.advance(1);
    return true;
}

bool showEditConfirmation(phonesim::Simulator& sim, std::string* error) {
    if (!Gallery::tapView("text=\"编辑\"", error)) return false;
    sim.advance(1);
    return tapTarget(sim, "DeleteControl", error);
}

// The first call-log row's contact, its call history opened from its page, then a left
// swipe on its first call.
bool showSwipeDelete(phonesim::Simulator& sim, std::string* error) {
    sim.settle();
    auto row = phonesim::Simulator::rowView("CallLogCell", 0);
    if (!row) {
        if (error) *error = "no call-log row shows";
        return false;
    }
    // The row's detail button at its right end opens the contact's page.
    const auto& cell = row->first;
    const platform::Point detail =
        cell->convertPointToView({cell->bounds().maxX() - 25, cell->bounds().midY()}, nullptr);
    platform::EventInjector::tap(row->second->convertPointToScreen(detail));
    sim.advance(1);
    if (!Gallery::tapView("text=\"通话记录\"", error)) return false;
    sim.advance(1);
    auto point = phonesim::Simulator::targetPoint("ContactHistoryCell", 0);
    if (!point) {
        if (error) *error = "the call history shows no call";
        return false;
    }
    platform::EventInjector::swipe({point->x + 100, point->y}, platform::SwipeDirection::Left, 120);
    sim.advance(1);
    if (!Gallery::shows("text=\"删除\"")) {
        if (error) *error = "the swipe showed no delete button";
        return false;
    }
    return true;
}

bool showNumberMenu(phonesim::Simulator& sim, std::string* error) {
    for (char key : std::string("13800138000"))
        if (!sim.tapDialKey(key)) {
            if (error) *error = std::string("no dial-pad key ") + key;
            return false;
        }
    sim.advance(1);
    return tapTarget(sim, "PhoneNumberInputView", error);
}

}  // namespace

void addTableEditingShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"table-calllog-delete-button", "Call log in edit mode: a row's delete button", false, false,
                     showEditConfirmation});
    shots.push_back({"table-history-swipe-delete", "A contact's call history: the delete button of a left swipe", false,
                     false, showSwipeDelete});
    shots.push_back({"table-number-edit-menu", "The dialled number's copy and paste menu", false, false, showNumberMenu,
                     [](phonesim::Simulator&) { platform::EditMenu::shared().setMenuVisible(false); }});
}

}  // namespace gallery
