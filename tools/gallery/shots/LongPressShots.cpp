// The long-press mode: the plain command strip under a call-log row of the dial pad, the
// More sheet it opens, and the strip in a contact's own colour under a contact row (drawn
// on a plain list of the sample contacts, as the contact lists show their rows).
#include <algorithm>

#include "app/calllog/ui/BaseContactCell.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/ui/operation/LongGestureOperationView.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

bool pressRow(phonesim::Simulator& sim, const std::string& cell, std::string* error) {
    // Looks for the first view of the given class on the screen and takes a point in it. With no
    // such row nothing is pressed, and the message names the class that was sought.
    auto point = phonesim::Simulator::targetPoint(cell, 0);
    if (!point) {
        if (error) *error = "no " + cell + " shows";
        return false;
    }
    // The finger is held for a full second so that the press counts as a long one; the time after
    // it lets the strip open.
    platform::EventInjector::longPress(*point, 1.0);
    sim.advance(1);
    return true;
}

// A list of the sample contacts in contact rows, with the long-press mode of the contact
// lists (type 2).
class ContactRowsPage : public platform::ViewController,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate,
                        public LongGestureStatusChangeDelegate {
public:
    std::string className() const override { return "ContactRowsPage"; }
    void viewDidLoad() override {
        platform::ViewController::viewDidLoad();
        // Null contacts and contacts without a cache item are skipped, so the list holds no null
        // pointers and cellForRowAtIndexPath can use its entries unchecked.
        for (const auto& contact : Person::queryAllContactsHavePhones())
            if (auto item =
                    contact ? ContactCacheDataManager::instance()->contactCacheItem(contact->personID) : nullptr)
                contacts_.push_back(item);
        // Below the status bar.
        auto frame = view()->bounds();
        // The top moves down by 20 and the height shrinks by the same amount, so the bottom edge
        // stays: a view of 568 gives a table from 20 with a height of 548. A view lower than 20
        // gives height 0, not a negative one.
        frame.origin.y = 20;
        frame.size.height = std::max(0.0, frame.size.height - 20);
        table_ = std::make_shared<platform::TableView>(frame, platform::TableViewStyle::Plain);
        table_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
        // The page owns the table, so the table gets only weak references back; strong ones would
        // form a cycle and neither would be freed.
        table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self()));
        table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self()));
        view()->addSubview(table_);
        // The controller gets the navigation controller as its host, and this page only as the
        // listener for entering and leaving the mode. The reload follows, so the rows are then
        // built with the controller present.
        controller_ = LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
            AppContext::get().navigationController(), table_, std::weak_ptr<LongGestureStatusChangeDelegate>(self()),
            2);
        table_->reloadData();
    }
    ~ContactRowsPage() override {
        // The controller is told to let go before the page's members are destroyed. It is null if
        // the view was never loaded.
        if (controller_) controller_->tearDown();
    }
    // Tells the table which optional methods it may call. Another optional override in this class
    // has to be named here as well.
    bool implements(platform::TableOptional m) const override { return m == platform::TableOptional::HeightForRow; }
    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(contacts_.size()); }
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) override {
        // This must be the same test as in cellForRowAtIndexPath: otherwise a row could get the
        // extra height without the strip, or the strip without the room for it.
        const bool open =
            controller_ && controller_->inLongGestureMode() && controller_->currentSelectIndexPath() == ip;
        // The pressed row is kRowHeight + kOperationHeight high, every other row just kRowHeight.
        return BaseContactCell::kRowHeight + (open ? BaseContactCell::kOperationHeight : 0);
    }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override {
        // Each request makes a new cell without a reuse identifier, so no strip or text of another
        // row can be left in it.
        auto cell = BaseContactCell::initWithStyle(platform::TableViewCellStyle::Default, std::nullopt);
        const auto& item = contacts_[static_cast<size_t>(ip.row)];
        auto phone = item->mainPhone();
        // A contact without a main phone passes no number instead of reading through a null
        // pointer.
        cell->refill(std::any(item), nullptr, std::nullopt, phone ? phone->number() : std::nullopt, {}, item->fullName,
                     {});
        // The strip's area is hidden first and opened only for the pressed row while the mode is
        // on.
        cell->operView()->setHidden(true);
        if (controller_ && controller_->inLongGestureMode() && controller_->currentSelectIndexPath() == ip) {
            cell->operView()->setHidden(false);
            // The strip belongs to the controller's panel and is placed into this cell, not
            // copied. If there is no panel, the area opens empty.
            if (const auto& panel = controller_->operView()) cell->operView()->addSubview(panel->bottomView());
            cell->showAnimation();
        }
        return cell;
    }
    // The pressed row changes both its height and its content, so the whole table is asked again.
    // Leaving the mode reloads too, which closes the row.
    void enterLongGestureMode() override { table_->reloadData(); }
    void exitLongGestureMode() override { table_->reloadData(); }

private:
    std::shared_ptr<ContactRowsPage> self() {
        // Works only while a shared_ptr owns the page, so it must not be called from the
        // constructor or the destructor.
        return std::static_pointer_cast<ContactRowsPage>(platform::ViewController::shared_from_this());
    }
    // Filled once when the view loads; a row's number is its index in this list.
    std::vector<std::shared_ptr<ContactCacheDataModel>> contacts_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<LongGestureController> controller_;
};

bool showContactStrip(phonesim::Simulator& sim, std::string* error) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return false;
    }
    auto page = std::make_shared<ContactRowsPage>();
    nav->pushViewController(page, false);
    // The rows must be laid out before pressRow can find one on the screen.
    sim.advance(1);
    return pressRow(sim, "BaseContactCell", error);
}

}  // namespace

void addLongPressShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"longpress-calllog-strip", "Long press on a call-log row: the command strip", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return pressRow(sim, "CallLogCell", e); }});
    shots.push_back({"longpress-calllog-more", "The strip's More sheet", false, false,
                     [](phonesim::Simulator& sim, std::string* e) {
                         // The More button is part of the strip, so the long press has to succeed
                         // first; its error text is passed on unchanged.
                         if (!pressRow(sim, "CallLogCell", e)) return false;
                         // The button is found by its visible text, so the shot depends on the
                         // strip being shown in Chinese.
                         if (!Gallery::tapView("text=\"更多\"", e)) return false;
                         sim.advance(1);
                         return true;
                     }});
    shots.push_back({"longpress-contact-strip", "Long press on a contact row: the strip in the contact's colour", false,
                     false, showContactStrip});
}

}  // namespace gallery
