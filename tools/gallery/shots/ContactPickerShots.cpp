// The multi-select contact picker over the sample contacts (its three view types, with
// ticks, searching, and the wait view while contacts are deleted), the number choice of
// the group SMS, and the group add and rename dialogs. The pages open from here until the
// contacts tab's menu opens them.
#include "app/contactlist/ui/ChangeGroupService.h"
#include "app/contactlist/ui/SelectModel.h"
#include "app/contactlist/ui/SelectView.h"
#include "app/contactlist/ui/SelectViewController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Looks up each person of the address book in the contact cache by personID and keeps the ones the
// cache knows, in the book's order. Null persons and cache misses are dropped, so the list can be
// shorter than the book or empty: check its size before indexing.
std::vector<std::shared_ptr<ContactCacheDataModel>> sampleContacts() {
    std::vector<std::shared_ptr<ContactCacheDataModel>> out;
    for (const auto& contact : Person::queryAllContacts())
        if (auto item = contact ? ContactCacheDataManager::instance()->contactCacheItem(contact->personID) : nullptr)
            out.push_back(item);
    return out;
}

// Ticked and Waiting share the same ticks; Waiting then also finishes the selection. Searching
// ticks one contact and hands the view a made-up result. Plain leaves the page as it was pushed.
enum class PickerState { Plain, Ticked, Searching, Waiting };

// Pushes a picker of that view type over the sample contacts and brings it into the state.
std::function<bool(phonesim::Simulator&, std::string*)> showPicker(int viewType, const std::string& titleKey,
                                                                   PickerState state) {
    // Captures by value: the script runs after showPicker has returned, so it needs its own copy
    // of the title key, which came in by reference.
    return [=](phonesim::Simulator& sim, std::string* error) {
        auto nav = AppContext::get().navigationController();
        if (!nav) {
            if (error) *error = "no navigation controller";
            return false;
        }
        const auto contacts = sampleContacts();
        auto page = std::make_shared<SelectViewController>();
        // The data, view type, title and dismiss rule all go in before the push, so the page has
        // them from its first appearance.
        page->setDataList(contacts);
        page->setViewType(viewType);
        page->setCommandName(platform::L(titleKey));
        // Only Waiting calls selectFinish below, and its picture needs the picker to stay on
        // screen after that.
        page->setAutoDismiss(state != PickerState::Waiting);
        nav->pushViewController(page, false);
        sim.advance(1);
        auto view = page->select_view();
        // Ticks indices 0, 2, 4 and so on: five contacts give three ticks, an empty list gives
        // none.
        if (state == PickerState::Ticked || state == PickerState::Waiting)
            for (size_t i = 0; i < contacts.size(); i += 2) view->selectItem(SelectModel(contacts[i]->personID, true));
        // The guard protects the contacts[0] further down. With no sample contacts this state
        // gives the same picture as Plain and still succeeds.
        if (state == PickerState::Searching && !contacts.empty()) {
            // No search is run for this text. The result below is put together by hand under the
            // same key, so the hits are the same on each run over the same contacts.
            view->search_bar()->textField()->setText("a");
            auto result = std::make_shared<SearchResultModel>();
            result->searchKey = "a";
            result->searchType = view->searchType();
            // Takes the first four contacts at most, whether or not their names contain the key;
            // two contacts give two hits.
            for (size_t i = 0; i < contacts.size() && i < 4; ++i) {
                auto hit = std::make_shared<SearchItemModel>();
                hit->personID = contacts[i]->personID;
                hit->name = contacts[i]->fullName.value_or("");
                // A contact without a main phone and a phone without a number both end up as an
                // empty number, so the hit is kept either way.
                const auto phone = contacts[i]->mainPhone();
                hit->number = phone ? phone->number().value_or("") : "";
                hit->hitNameInfo = {0, 1};
                result->searchResults.emplace_back(hit);
            }
            // The first contact is also the first hit, so one of the rows in the result carries a
            // tick. It is ticked before the result arrives.
            view->selectItem(SelectModel(contacts[0]->personID, true));
            // Hands the result straight to the view, which needs no running search service to show
            // it.
            view->searchDidFinish(result);
        }
        if (state == PickerState::Waiting) {
            // Finishes with the ticks made above, so it has to come after them. The page stays
            // because auto-dismiss is off, and the notification then asks for the wait view over
            // it.
            view->selectFinish();
            platform::NotificationCenter::defaultCenter().post(N_SHOW_INDICATOR);
        }
        // Runs for every state, so that what was changed after the first step is on screen when
        // the script reports success.
        sim.advance(1);
        return true;
    };
}

// The contacts tab's operation button: an icon-font glyph in the title bar.
const char* const kOperationButton = "title=\"g\"";

// The group SMS's number choice as a person reaches it: the contacts tab's menu, 群发短信,
// the contacts with several numbers that show ticked, then 确定.
bool showNumberChoice(phonesim::Simulator& sim, std::string* error) {
    // Every tap is followed by a step of simulated time: the next label is on a page or sheet that
    // the tap has yet to bring up. A failed tap ends the script, with the message left to tapView.
    if (!Gallery::tapView("title=\"联系人\"", error)) return false;
    sim.advance(1);
    if (!Gallery::tapView(kOperationButton, error)) return false;
    sim.advance(1);
    if (!Gallery::tapView("text=\"群发短信\"", error)) return false;
    sim.advance(1);
    // Counts the rows really tapped, because the confirm button's title includes that number.
    int ticked = 0;
    for (const auto& contact : sampleContacts()) {
        const std::string row = "text=\"" + contact->fullName.value_or("") + "\"";
        // Needs at least two numbers and a row that is on screen now; the list is not scrolled.
        // With contacts of one, two and three numbers, the last one out of sight, only the second
        // is tapped and ticked is 1.
        if (contact->phones.size() < 2 || !Gallery::shows(row)) continue;
        if (!Gallery::tapView(row, error)) return false;
        ++ticked;
    }
    // Without such a contact there would be no number to choose between, so the script stops here
    // with its own message.
    if (ticked == 0) {
        if (error) *error = "no contact with two numbers shows in the picker";
        return false;
    }
    sim.advance(1);
    // Looks for the title with the count, such as 确定(2) after two taps. If the picker's count
    // differs from ours, the button is not found under that title.
    if (!Gallery::tapView("text=\"确定(" + std::to_string(ticked) + ")\"", error)) return false;
    sim.advance(1);
    // A successful tap does not prove that the page opened, so the title of the number choice is
    // checked as well.
    if (!Gallery::shows("text=\"选择号码\"")) {
        if (error) *error = "确定 did not open the number choice";
        return false;
    }
    return true;
}

// The service opens the dialog itself, so no page is pushed first. The group id and old name are
// fixed values passed straight in; no group is looked up or created here.
std::function<bool(phonesim::Simulator&, std::string*)> showDialog(bool rename) {
    return [rename](phonesim::Simulator& sim, std::string*) {
        auto service = ChangeGroupService::getSharedChangeGroupService();
        if (rename)
            service->renameGroupByIdOldName(1, "Friends");
        else
            service->addGroup();
        sim.advance(1);
        return true;
    };
}

// Closes every alert now showing, as if its button 0 had been pressed, then lets the phone run on.
// It serves as the tidy step of the shots that leave an alert open.
void dismissAlerts(phonesim::Simulator& sim) {
    for (auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    sim.advance(1);
}

}  // namespace

// Only registers the shots; each script runs later, when its shot is taken. Shots that need
// tidying are built as named locals first, so that the step can be set before they are copied into
// the list.
void addContactPickerShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"picker-type0", "Contact picker, view type 0: \"Done\" and the count in the title", false, false,
                     showPicker(0, "", PickerState::Plain)});
    shots.push_back({"picker-type1-ticked",
                     "Contact picker, view type 1: every other contact ticked, the count on the confirm button", false,
                     false, showPicker(1, "Add members", PickerState::Ticked)});
    shots.push_back({"picker-type2", "Contact picker, view type 2: no search bar, a taller list", false, false,
                     showPicker(2, "Remove members", PickerState::Plain)});
    shots.push_back({"picker-searching", "Contact picker searching: the hits with their ticks", false, false,
                     showPicker(1, "Add members", PickerState::Searching)});
    GalleryShot waiting{"picker-waiting", "Contact picker while contacts are deleted: the wait view", false, false,
                        showPicker(2, "Delete contacts", PickerState::Waiting)};
    waiting.tidy = dismissAlerts;
    shots.push_back(waiting);
    shots.push_back({"picker-number-choice", "Group SMS: choosing the numbers of contacts with several", false, false,
                     showNumberChoice});
    GalleryShot add{"group-add-dialog", "New group dialog", false, false, showDialog(false)};
    add.tidy = dismissAlerts;
    shots.push_back(add);
    GalleryShot rename{"group-rename-dialog", "Rename group dialog with the old name", false, false, showDialog(true)};
    rename.tidy = dismissAlerts;
    shots.push_back(rename);
}

}  // namespace gallery
