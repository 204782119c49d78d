// The contact lists' rows: contact rows of each display type (nothing, the note, the
// creation time; the free-call badge on a product user's row) on a plain list of the sample
// contacts until the contact lists themselves come, and the contact search results page
// with its matched characters coloured, also with one row's operation strip open.
#include <algorithm>

#include "app/contactlist/ui/ContactItemCell.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/LeafNode.h"
#include "app/contactlist/ui/OperationScrollView.h"
#include "app/contactlist/ui/SearchResultViewController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "tallis/number/SearchPhoneNumber.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Shows the sample phone's contacts in the contact lists' own rows, search results, filtered list
// and favourite pop-up. Each host page gathers its contacts in viewDidLoad by looking up every
// contact with a number in the contact cache, skipping those without an entry, and then hands them
// to the view on show. showPage marks one contact as a product user, pushes the page and lets a
// second pass; the pop-up goes straight onto the key window instead. Where a strip is to be open,
// the row is selected before the long-gesture mode is entered.
class ContactListRowsPage : public platform::ViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
public:
    std::string className() const override { return "ContactListRowsPage"; }
    void viewDidLoad() override {
        platform::ViewController::viewDidLoad();
        // Contacts that are null or have no cache entry are left out, so contacts_ holds no null
        // and the cells can use an item unchecked.
        for (const auto& contact : Person::queryAllContactsHavePhones())
            if (auto item =
                    contact ? ContactCacheDataManager::instance()->contactCacheItem(contact->personID) : nullptr)
                contacts_.push_back(item);
        // The list starts 20 below the top and loses the same 20 in height, so its bottom edge
        // stays where it was: a height of 640 becomes 620. The max keeps a very low view from
        // getting a negative height.
        auto frame = view()->bounds();
        frame.origin.y = 20;
        frame.size.height = std::max(0.0, frame.size.height - 20);
        table_ = std::make_shared<platform::TableView>(frame, platform::TableViewStyle::Plain);
        // The table gets weak pointers, so page and table do not keep each other alive. self()
        // works only while a shared pointer owns the page, which holds because showPage pushes
        // one.
        table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self()));
        table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self()));
        view()->addSubview(table_);
        // The row count comes from contacts_, so the table is loaded after the contacts have been
        // gathered.
        table_->reloadData();
    }
    // Of the optional table methods only the row height is announced as present.
    bool implements(platform::TableOptional m) const override { return m == platform::TableOptional::HeightForRow; }
    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(contacts_.size()); }
    double heightForRowAtIndexPath(platform::TableView&, platform::IndexPath) override { return 56; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                   platform::IndexPath ip) override {
        // The index is in range because numberOfRowsInSection reports exactly the size of
        // contacts_.
        const auto& item = contacts_[static_cast<size_t>(ip.row)];
        // Each request makes a new cell without a reuse identifier, so no state carries over from
        // another row. The cell's content is 50 high within a row of 56.
        auto cell = ContactItemCell::initWithStyle(platform::TableViewCellStyle::Default, std::nullopt, item->personID,
                                                   false, nullptr, {screenWidth() - 24, 50});
        // The display type is the row modulo 3: rows 0 and 3 show nothing extra, rows 1 and 4 the
        // note, rows 2 and 5 the creation time. A note row whose contact has no note gets a sample
        // one first, as its second line would otherwise have nothing to show.
        if (ip.row % 3 == 1 && item->note().value_or("").empty()) item->setNote(std::string("Met at the spring fair"));
        cell->setMemberCellDataWithCacheItemData(item, ip.row % 3);
        cell->selfSkinChange("ContactItemCell_style");
        return cell;
    }

private:
    std::shared_ptr<ContactListRowsPage> self() {
        // The inherited call yields a pointer to the base controller; the cast gives the page's
        // own type, which also converts to the data source and the delegate.
        return std::static_pointer_cast<ContactListRowsPage>(platform::ViewController::shared_from_this());
    }
    // Filled once in viewDidLoad and not changed in size afterwards, so a table row is also an
    // index into it.
    std::vector<std::shared_ptr<ContactCacheDataModel>> contacts_;
    std::shared_ptr<platform::TableView> table_;
};

// The search results page over a page of the contacts list's height, given one hit per
// sample contact: name letters on even rows, number digits on odd ones (over the number as
// the address book stores it).
class SearchResultsHost : public platform::ViewController {
public:
    explicit SearchResultsHost(bool openStrip) : openStrip_(openStrip) {}
    std::string className() const override { return "SearchResultsHost"; }
    void viewDidLoad() override {
        platform::ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::Color::whiteColor());
        auto result = std::make_shared<SearchResultModel>();
        // No search is run: the hits below are made by hand, so the key need not occur in a
        // contact's name or number.
        result->searchKey = "z";
        int row = 0;
        for (const auto& contact : Person::queryAllContactsHavePhones()) {
            auto item = contact ? ContactCacheDataManager::instance()->contactCacheItem(contact->personID) : nullptr;
            if (!item) continue;
            auto hit = std::make_shared<SearchItemModel>();
            hit->personID = item->personID;
            hit->name = item->fullName.value_or("");
            auto phone = item->mainPhone();
            // A contact without a main number still becomes a hit, with an empty number.
            hit->number = phone && phone->number() ? *phone->number() : "";
            // row counts the hits, not the contacts visited, so a skipped contact does not break
            // the alternation between name and number hits.
            if (row++ % 2 == 0) {
                hit->hitNameInfo = {0, 1, 2, 2};
            } else {
                // The stored number's fourth to seventh digits, spanned as the number search
                // spans them: the row shows the number grouped with those digits coloured.
                hit->hitNumberInfo = tallis::SearchPhoneNumber::spanOfNumberCharacters(hit->number, 3, 4);
                // Number hits also name the phone property as the matched attribute; name hits
                // leave it at its default.
                hit->attributeID = platform::ab::kPersonPhoneProperty;
            }
            result->searchResults.emplace_back(hit);
        }
        results_ = std::make_shared<SearchResultViewController>();
        results_->setCellIdentifier(std::string("gallery-results"));
        view()->addSubview(results_->view());
        // The results are handed over once the view is in place, and before a row is selected
        // below.
        results_->refreshMyResult(result);
        // The strip opens on index 1, the second row, so at least two hits are needed; with fewer
        // the page shows plain results.
        if (openStrip_ && result->searchResults.size() > 1) {
            results_->longGestureController()->setCurrentSelectIndexPath(platform::IndexPath{0, 1});
            results_->longGestureController()->enterLongGestureMode();
        }
    }

private:
    // Fixed at construction, because viewDidLoad reads it later, when the page is shown.
    bool openStrip_;
    std::shared_ptr<SearchResultViewController> results_;
};

// The filtered list of the sample contacts (as for "recently added"), creation times on
// the second line, the first row's strip open.
class FilteredListHost : public platform::ViewController {
public:
    std::string className() const override { return "FilteredListHost"; }
    void viewDidLoad() override {
        platform::ViewController::viewDidLoad();
        // The list takes its contacts from a tree node, so the sample ids are wrapped in one made
        // just for this page.
        auto node = std::make_shared<LeafNodeWithContactIds>(std::string("Recently added"));
        std::vector<int32_t> ids;
        for (const auto& contact : Person::queryAllContactsHavePhones())
            if (auto item =
                    contact ? ContactCacheDataManager::instance()->contactCacheItem(contact->personID) : nullptr)
                ids.push_back(item->personID);
        node->setContactIds(ids);
        auto frame = view()->bounds();
        frame.origin.y = 20;
        frame.size.height = std::max(0.0, frame.size.height - 20);
        list_ = FilterContactResultListView::initWithFrame(frame);
        view()->addSubview(list_);
        // The rows must be loaded before the first of them can be selected.
        list_->refreshTableWithSelectedNode(node);
        // Without contacts there is no first row whose strip could open.
        if (!ids.empty()) {
            list_->longGestureController()->setCurrentSelectIndexPath(platform::IndexPath{0, 0});
            list_->longGestureController()->enterLongGestureMode();
        }
    }

private:
    std::shared_ptr<FilterContactResultListView> list_;
};

// The favourite pop-up of the first sample contact with numbers, over the dial pad.
bool showFavoritePopup(phonesim::Simulator& sim, std::string* error) {
    // The loop ends at the first contact with a cache entry; later contacts are not looked at.
    for (const auto& contact : Person::queryAllContactsHavePhones()) {
        auto item = contact ? ContactCacheDataManager::instance()->contactCacheItem(contact->personID) : nullptr;
        if (!item) continue;
        auto favorite = std::make_shared<FavoriteDataModel>();
        favorite->setPersonID(item->personID);
        favorite->setPersonName(item->displayName());
        favorite->setPhotoData(item->image());
        auto window = platform::Application::sharedApplication().keyWindow();
        // Without a window no other contact would fare better, so the loop stops and the shared
        // error below is reported.
        if (!window) break;
        // The pop-up is laid over the whole window, so this shot needs no navigation controller
        // and no page of its own.
        window->addSubview(OperationScrollView::initWithPersonID(favorite));
        sim.advance(1);
        return true;
    }
    // Both ways of failing end here, so the message names both.
    if (error) *error = "no sample contact with numbers, or no window";
    return false;
}

// Free calls on, and the first sample contact's main number a product user's.
void markFirstProductUser() {
    // Free calls are turned on even when no contact below turns out to have a number.
    UserDefaultsManager::setBoolValueForKey(true, UserDefaultsCatalogue::kIsVoipOn.name);
    for (const auto& contact : Person::queryAllContactsHavePhones()) {
        auto item = contact ? ContactCacheDataManager::instance()->contactCacheItem(contact->personID) : nullptr;
        auto phone = item ? item->mainPhone() : nullptr;
        // Contacts without a usable main number are passed over until one has it. The number is
        // stored in normalised form, not as the address book writes it.
        if (phone && phone->number()) {
            // Sample data: a failure shows in the picture.
            (void)ZuviMembersManager::insertNumberAndIfFennickUserAndIfRefreshNow(
                PhoneNumber::getNormalizedNumberOf(phone->number()), true, false);
            // One product user is enough: the other rows then show how a row looks without the
            // badge.
            return;
        }
    }
}

// Takes a function that makes the page rather than the page itself, so each run of the shot gets a
// new one and nothing is built at registration.
std::function<bool(phonesim::Simulator&, std::string*)> showPage(
    std::function<std::shared_ptr<platform::ViewController>()> make) {
    return [make](phonesim::Simulator& sim, std::string* error) {
        auto nav = AppContext::get().navigationController();
        if (!nav) {
            if (error) *error = "no navigation controller";
            return false;
        }
        // The product user is marked before the page is made, so that its rows already find the
        // mark when they are drawn.
        markFirstProductUser();
        nav->pushViewController(make(), false);
        sim.advance(1);
        return true;
    };
}

}  // namespace

// The two search result shots share one host and differ only in its flag. The pop-up's function
// already has the form of a shot, so it is passed without showPage and marks no product user.
void addContactListShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"contactlist-rows",
                     "Contact rows: display types 0, 1 (note) and 2 (creation time); badge on a product user", false,
                     false, showPage([] { return std::make_shared<ContactListRowsPage>(); })});
    shots.push_back({"contactlist-results",
                     "Contact search results: matched name letters and number digits coloured, badge on a product user",
                     false, false, showPage([] { return std::make_shared<SearchResultsHost>(false); })});
    shots.push_back({"contactlist-filtered", "Filtered contact list: creation times, the first row's strip open", false,
                     false, showPage([] { return std::make_shared<FilteredListHost>(); })});
    shots.push_back({"contactlist-favorite-popup", "Favourite pop-up: photo or default picture, name, one row a number",
                     false, false, showFavoritePopup});
    shots.push_back({"contactlist-results-open", "Contact search results with the second row's operation strip open",
                     false, false, showPage([] { return std::make_shared<SearchResultsHost>(true); })});
}

}  // namespace gallery
