// The contact pages: a contact's page open, half shrunk and collapsed, a number's page, and
// the call-history page without calls, with calls and in edit mode. The pages are pushed
// as their opener will push them, with the sample phone's data.
#include "app/calllog/CallLogDBA.h"
#include "app/foundation/database/CallCounts.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ContactInfoModelUtil.h"
#include "app/contactpage/ui/ContactHistoryViewController.h"
#include "app/contactpage/ui/ContactInfoViewController.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/Person.h"
#include "app/uikit/AppContext.h"
#include "platform/ui/NavigationController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The sample contact with the most calls; 0 when the phone has none.
int32_t busiestContact() {
    int32_t best = 0;
    size_t most = 0;
    for (const auto& contact : Person::queryAllContactsHavePhones()) {
        const size_t calls = ContactInfoModelUtil::getCallDataListByPersonId(contact->personID).size();
        if (calls > most || best == 0) {
            best = contact->personID;
            most = calls;
        }
    }
    return best;
}

// The sample contact with the most calls, once the calls are tied to it. Reading the call
// log ties calls to their contacts in the background; when the phone's first reading ran
// before its contacts were ready, no contact has calls yet: read it again and wait.
int32_t contactWithCalls(phonesim::Simulator& sim) {
    const int32_t id = busiestContact();
    if (id > 0 && !ContactInfoModelUtil::getCallDataListByPersonId(id).empty()) return id;
    CallLogDBA::calllogsByConditionGroupByCauseOrderByCause({}, {}, {});
    sim.settle();
    return busiestContact();
}

// A number of no contact from the call log; nothing when there is none.
std::optional<std::string> unknownNumber() {
    for (const auto& call : CallCounts::recentNumbersOutsideContacts())
        if (!call.number.empty()) return call.number;
    return std::nullopt;
}

bool push(phonesim::Simulator& sim, const std::shared_ptr<platform::ViewController>& page, std::string* error) {
    auto nav = AppContext::get().navigationController();
    if (!nav) {
        if (error) *error = "no navigation controller";
        return false;
    }
    nav->pushViewController(page, false);
    sim.advance(1);
    return true;
}

// The contact's page, its header shrunk by that share of its travel (0 open, 1 collapsed).
bool showContact(phonesim::Simulator& sim, double shrunk, std::string* error) {
    const int32_t id = contactWithCalls(sim);
    if (id <= 0) {
        if (error) *error = "the sample phone has no contact with a number";
        return false;
    }
    auto page = std::make_shared<ContactInfoViewController>();
    page->infoModel = ContactInfoModelUtil::getContactInfoModelByPersonId(id);
    page->numberArray = ContactInfoModelUtil::getPhoneNumberArrayByPersonId(id);
    page->subArray = ContactInfoModelUtil::getSubArrayByPersonId(id);
    if (!push(sim, page, error)) return false;
    if (shrunk > 0) {
        page->tableView()->setContentOffset({0, (page->fullHeight() - page->shrunkHeight()) * shrunk});
        sim.settle();
    }
    return true;
}

bool showNumber(phonesim::Simulator& sim, std::string* error) {
    const auto number = unknownNumber();
    if (!number) {
        if (error) *error = "the sample phone has no call of an unknown number";
        return false;
    }
    auto page = std::make_shared<ContactInfoViewController>();
    page->infoModel = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(*number);
    page->numberArray = ContactInfoModelUtil::getPhoneNumberArrayByPhoneNumber(*number);
    return push(sim, page, error);
}

bool showHistory(phonesim::Simulator& sim, bool withCalls, bool editing, std::string* error) {
    auto page = std::make_shared<ContactHistoryViewController>();
    if (withCalls) {
        const int32_t id = contactWithCalls(sim);
        page->infoModel = ContactInfoModelUtil::getContactInfoModelByPersonId(id);
        page->callList = ContactInfoModelUtil::getCallListByPersonId(id);
        if (page->callList.empty()) {
            if (error) *error = "the sample phone has no contact with calls";
            return false;
        }
    } else {
        const std::string number = "4008001234";
        page->infoModel = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number);
        page->callList = ContactInfoModelUtil::getCallListByPhoneNumber(number);
    }
    if (!push(sim, page, error)) return false;
    if (editing) {
        page->refreshHeaderMode(ContactHistoryHeaderBar::kEditing);
        page->showEditingMode();
        sim.advance(0.5);
    }
    return true;
}

}  // namespace

void addContactInfoShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"contact-page", "Contact page, header open", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showContact(sim, 0, e); }});
    shots.push_back({"contact-page-half", "Contact page, header half shrunk", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showContact(sim, 0.5, e); }});
    shots.push_back({"contact-page-collapsed", "Contact page, header collapsed into the bar", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showContact(sim, 1, e); }});
    shots.push_back({"contact-number-page", "Page of a number of no contact", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showNumber(sim, e); }});
    shots.push_back({"contact-history-empty", "Call history of a number without calls", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showHistory(sim, false, false, e); }});
    shots.push_back({"contact-history", "Call history of a contact, by day", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showHistory(sim, true, false, e); }});
    shots.push_back({"contact-history-editing", "Call history in edit mode", false, false,
                     [](phonesim::Simulator& sim, std::string* e) { return showHistory(sim, true, true, e); }});
}

}  // namespace gallery
