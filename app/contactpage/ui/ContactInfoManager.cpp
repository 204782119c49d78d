/*
 * Keeps one selection, a person or a number, and serves the pages from it. Opening a contact page
 * writes the selection first and then fills the page; taps, row actions and refreshes read it
 * again when they run. con_ and hisCon_ point weakly at the current pages, while openPages_ and
 * openHistories_ list the pages not yet ended, so that the end of an older page can be told from
 * the end of the current one. Change notices are reduced to plain ids on the posting thread, and
 * the selection is compared with them on the main thread.
 */
#include "app/contactpage/ui/ContactInfoManager.h"

#include <algorithm>
#include <utility>

#include "app/calllog/CallLogDBA.h"
#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoModelUtil.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contactinfo/ui/screens/ZVABPersonActionController.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/GroupedContactsModel.h"
#include "app/contacts/NotiPersonChangeData.h"
#include "app/contacts/Person.h"
#include "app/numbers/PhoneNumber.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"

namespace {
std::shared_ptr<platform::NavigationController> navigation() { return AppContext::get().navigationController(); }

// Runs the work on the main thread: at once there, else later on the main queue (a
// poster that waited could hold what the work needs).
void onMain(std::function<void()> work) {
    if (platform::Queue::main()->isCurrent())
        work();
    else
        platform::Queue::main()->async(std::move(work));
}

// Gives null when the notice carries no dictionary or lacks the key, so callers check the result
// before using it.
template <class T>
std::shared_ptr<T> payload(const platform::Notification& notification, const char* key) {
    if (!notification.userInfo.isDictionary()) return nullptr;
    const auto& info = notification.userInfo.dictionaryValue();
    auto it = info.find(key);
    return it == info.end() ? nullptr : it->second.template recordAs<T>();
}

// Closes the pages from `page` up: pops to the page beneath it.
void popDownTo(const std::shared_ptr<platform::ViewController>& page, bool animated) {
    auto nav = navigation();
    if (!nav || !page) return;
    // One local copy, because both iterators must come from the same container.
    const auto stack = nav->viewControllers();
    auto it = std::find(stack.begin(), stack.end(), page);
    // A page not in the stack has nothing to close, and the bottom page has none beneath it; the
    // check also keeps it - 1 within the stack.
    if (it == stack.end() || it == stack.begin()) return;
    nav->popToViewController(*(it - 1), animated);
}
}  // namespace

std::shared_ptr<ContactInfoManager> ContactInfoManager::instance() {
    // The pointer is allocated and never deleted, so the manager lives until the process ends and
    // isn't torn down among other statics. The static's initialiser runs once, even with several
    // threads calling.
    static auto* shared = [] {
        // observe comes after the shared_ptr takes ownership, since weak_from_this gives an empty
        // pointer before that and every handler would then do nothing.
        auto* made = new std::shared_ptr<ContactInfoManager>(new ContactInfoManager());
        (*made)->observe();
        return made;
    }();
    return *shared;
}

// Matches the `this` passed as observer in observe.
ContactInfoManager::~ContactInfoManager() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void ContactInfoManager::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handlers hold the manager weakly, so being registered doesn't keep it alive; the lock in
    // each holds it for the length of the call.
    std::weak_ptr<ContactInfoManager> weak = weak_from_this();
    center.addObserver(this, N_CALL_LOG_CHANGED, nullptr, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->refreshHistoryController();
    });
    center.addObserver(this, N_PERSON_DATA_CHANGED, nullptr, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->refreshByPersonDataChanged(n);
    });
    center.addObserver(this, N_PERSON_GROUP_CHANGE, nullptr, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->refreshGroupChanged(n);
    });
}

// Observers stay registered. personId_ goes back to 0, the value of a new object, not to the -1
// that detailPageEnded leaves.
void ContactInfoManager::resetForTesting() {
    con_.reset();
    hisCon_.reset();
    personId_ = 0;
    phoneNumber_.reset();
    infoType_ = kNone;
    openPages_.clear();
    openHistories_.clear();
}

void ContactInfoManager::push(const std::shared_ptr<platform::ViewController>& page,
                              const std::shared_ptr<platform::ViewController>& older) {
    auto nav = navigation();
    if (!nav) return;
    // The new page goes on top before the older one is taken out from beneath it, so the page
    // under them is not uncovered in between. older is null when no page was open.
    nav->pushViewController(page, true);
    if (older) nav->removeViewController(older);
}

// Loads afresh from the selection, for a new page and for a refresh alike. With kNone the page
// keeps what it has.
void ContactInfoManager::fillContactPage(ContactInfoViewController& page) const {
    if (infoType_ == kKnownContact) {
        page.infoModel = ContactInfoModelUtil::getContactInfoModelByPersonId(personId_);
        page.numberArray = ContactInfoModelUtil::getPhoneNumberArrayByPersonId(personId_);
        page.subArray = ContactInfoModelUtil::getSubArrayByPersonId(personId_);
    } else if (infoType_ == kUnknownNumber) {
        const std::string number = phoneNumber_.value_or("");
        page.infoModel = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number);
        page.numberArray = ContactInfoModelUtil::getPhoneNumberArrayByPhoneNumber(number);
        // The number branch has no sub rows to load, so any from an earlier fill are dropped.
        page.subArray.clear();
    }
}

void ContactInfoManager::fillHistoryPage(ContactHistoryViewController& page) const {
    if (infoType_ == kKnownContact) {
        page.infoModel = ContactInfoModelUtil::getContactInfoModelByPersonId(personId_);
        page.callList = ContactInfoModelUtil::getCallListByPersonId(personId_);
    } else if (infoType_ == kUnknownNumber) {
        const std::string number = phoneNumber_.value_or("");
        page.infoModel = ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number);
        page.callList = ContactInfoModelUtil::getCallListByPhoneNumber(number);
    }
}

// A new contact page for the person or number now chosen, over the one open before.
void ContactInfoManager::openContactPage() {
    auto page = std::make_shared<ContactInfoViewController>();
    page->setDelegate(weak_from_this());
    fillContactPage(*page);
    // Read before con_ is overwritten below, or the page to be removed would be lost.
    auto older = con_.lock();
    openPages_.push_back(page);
    // Set before push: when the older page is removed and reports its end, detailPageEnded finds
    // the new page current and leaves the selection alone.
    con_ = page;
    push(page, older);
}

void ContactInfoManager::showContactInfoByPersonId(int32_t personId) {
    // Returns before the selection is touched, so a page already open still matches it.
    if (ZVABPersonActionController::contactAccessRefused()) return;
    personId_ = personId;
    infoType_ = kKnownContact;
    phoneNumber_.reset();
    openContactPage();
}

void ContactInfoManager::showContactInfoByPhoneNumber(const std::string& number) {
    phoneNumber_ = number;
    infoType_ = kUnknownNumber;
    // -1 marks that no person is chosen. Notices with ids of 0 or less are dropped, so none can
    // match it.
    personId_ = -1;
    openContactPage();
}

void ContactInfoManager::showCallHistoryByPersonId(int32_t personId) {
    openHistory(ContactInfoModelUtil::getContactInfoModelByPersonId(personId),
                ContactInfoModelUtil::getCallListByPersonId(personId));
}

void ContactInfoManager::showCallHistoryByPhoneNumber(const std::string& number) {
    openHistory(ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number),
                ContactInfoModelUtil::getCallListByPhoneNumber(number));
}

// Same order as in openContactPage: the older page is read first and hisCon_ is replaced before
// push, so the older page's end can't clear the new one.
void ContactInfoManager::openHistory(std::shared_ptr<ContactInfoModel> info,
                                     std::vector<std::shared_ptr<ContactHistoryInfo>> calls) {
    auto page = std::make_shared<ContactHistoryViewController>();
    page->setDelegate(weak_from_this());
    page->infoModel = std::move(info);
    page->callList = std::move(calls);
    auto older = hisCon_.lock();
    openHistories_.push_back(page);
    hisCon_ = page;
    push(page, older);
}

// Null means that some page was released without saying which: it matches no living page, so the
// sweep removes just the expired entries. A page given by address is removed even while it is
// still alive.
void ContactInfoManager::detailPageEnded(const ContactInfoViewController* page) {
    std::erase_if(openPages_, [page](const auto& weak) {
        auto open = weak.lock();
        return !open || open.get() == page;
    });
    auto current = con_.lock();
    // Another page is current, so the selection belongs to that one. With A and B listed and B
    // current, the end of A leaves the list as B alone and changes nothing else.
    if (current && current.get() != page) return;
    // The current page ended. The newest one left takes its place; the selection is cleared only
    // when the list is empty.
    if (!openPages_.empty()) {
        con_ = openPages_.back();
        return;
    }
    con_.reset();
    personId_ = -1;
    phoneNumber_.reset();
    infoType_ = kNone;
}

// As detailPageEnded, but the selection stays: a contact page beneath may still need it.
void ContactInfoManager::historyPageEnded(const ContactHistoryViewController* page) {
    std::erase_if(openHistories_, [page](const auto& weak) {
        auto open = weak.lock();
        return !open || open.get() == page;
    });
    auto current = hisCon_.lock();
    if (current && current.get() != page) return;
    hisCon_ = openHistories_.empty() ? std::weak_ptr<ContactHistoryViewController>() : openHistories_.back();
}

void ContactInfoManager::deallocTheController() { detailPageEnded(nullptr); }
void ContactInfoManager::deallocHistoryViewController() { historyPageEnded(nullptr); }

void ContactInfoManager::popViewController() {
    // Held through the pop so that the page can't be destroyed before it is reported by address.
    // Its entry is then gone, and a later report with null finds nothing of it to remove.
    auto page = con_.lock();
    auto nav = navigation();
    if (nav) nav->popViewController(true);
    detailPageEnded(page.get());
}

void ContactInfoManager::onRightButtonAction() {
    if (ZVABPersonActionController::contactAccessRefused()) return;
    if (infoType_ == kKnownContact)
        ContactInfoUtil::chooseEditDeleteActionByPersonId(personId_);
    else if (infoType_ == kUnknownNumber)
        ContactInfoUtil::chooseAddActionByNumber(phoneNumber_.value_or(""));
}

void ContactInfoManager::onIconButtonAction() { ContactInfoUtil::chooseContactPhotoByPersonId(personId_); }

// Tags 0 to 3 act on the chosen person, 4 to 6 on the chosen number; others are ignored.
void ContactInfoManager::onButtonPressed(int tag) {
    const std::string number = phoneNumber_.value_or("");
    switch (tag) {
    case 0: showCallHistoryByPersonId(personId_); break;
    case 1: ContactInfoUtil::editGestureAction(personId_); break;
    case 2: ContactInfoUtil::shareByPersonId(personId_); break;
    case 3:
        // The buttons are redrawn only when the call returns true and the page is still open.
        if (ContactInfoUtil::favPersonByPeronId(personId_))
            if (auto page = con_.lock()) page->refreshButtonView();
        break;
    case 4: showCallHistoryByPhoneNumber(number); break;
    case 5: ContactInfoUtil::copyByPhoneNumber(number); break;
    case 6: ContactInfoUtil::shareByPhoneNumber(number); break;
    default: break;
    }
}

// A phone row depends on the kind of page; the other rows use either the chosen person or the
// row's own model. Types not listed do nothing.
void ContactInfoManager::onSelectCell(const std::shared_ptr<ContactInfoCellModel>& model) {
    if (!model) return;
    switch (model->cellType) {
    case ContactInfoCellModel::kPhoneNumber:
        if (infoType_ == kKnownContact)
            ContactInfoUtil::makePhoneCallByPersonIdAndModel(personId_, model);
        else if (infoType_ == kUnknownNumber)
            ContactInfoUtil::makePhoneCallByPhoneNumber(phoneNumber_.value_or(""));
        break;
    case ContactInfoCellModel::kFaceTime: ContactInfoUtil::showFacetimeByPersonId(personId_); break;
    case ContactInfoCellModel::kEmail: ContactInfoUtil::sendEmailByModel(model); break;
    case ContactInfoCellModel::kGroups: ContactInfoUtil::selectGroupByPersonId(personId_); break;
    case ContactInfoCellModel::kNote: ContactInfoUtil::editNoteByPersonId(personId_); break;
    case ContactInfoCellModel::kURL:
    case ContactInfoCellModel::kAddress:
    case ContactInfoCellModel::kSocialProfile: ContactInfoUtil::openUrl(model); break;
    default: break;
    }
}

void ContactInfoManager::onCellRightButtonPressed(const std::shared_ptr<ContactInfoCellModel>& model) {
    if (model && model->cellType == ContactInfoCellModel::kPhoneNumber) ContactInfoUtil::shareMessageByModel(model);
}

// Modes 0 and 2 go back. Mode 1, which headerRightButtonAction sets along with editing, makes the
// same button clear the calls of the selection and leaves the page open.
void ContactInfoManager::headerLeftButtonAction(int mode) {
    auto page = hisCon_.lock();
    if (!page) return;
    if (mode == 0 || mode == 2) {
        if (auto nav = navigation()) nav->popViewController(true);
        historyPageEnded(page.get());
    } else if (mode == 1) {
        if (infoType_ == kKnownContact)
            ContactInfoUtil::clearCallLogByPersonId(personId_);
        else if (infoType_ == kUnknownNumber)
            ContactInfoUtil::clearCallLogByPhoneNumber(phoneNumber_.value_or(""));
    }
}

// Switches between 0 (reading) and 1 (editing), changing header and list together so that the left
// button's meaning fits what is shown. Other modes do nothing.
void ContactInfoManager::headerRightButtonAction(int mode) {
    auto page = hisCon_.lock();
    if (!page) return;
    if (mode == 0) {
        page->refreshHeaderMode(1);
        page->showEditingMode();
    } else if (mode == 1) {
        page->refreshHeaderMode(0);
        page->exitEditingMode();
    }
}

void ContactInfoManager::deleteCallLog(const std::shared_ptr<CallLogDataModel>& call) {
    // Acts only while a history page is open; a call that comes after its end is dropped.
    if (hisCon_.lock()) ContactInfoUtil::deleteCallLog(call);
}

void ContactInfoManager::onSelectHistoryCell(const std::shared_ptr<CallLogDataModel>& call) {
    if (hisCon_.lock()) ContactInfoUtil::makeCall(call);
}

void ContactInfoManager::refreshContactController() {
    auto self = shared_from_this();
    // Off the main thread the method queues itself and returns. The strong pointer keeps the
    // manager alive until then, and the page is looked up only in the second run, because it may
    // end or be replaced while the work waits.
    if (!platform::Queue::main()->isCurrent()) return onMain([self] { self->refreshContactController(); });
    auto page = con_.lock();
    if (!page) return;
    // Filled before refreshView, so that the redraw has the new data to work from.
    fillContactPage(*page);
    page->refreshView();
}

void ContactInfoManager::refreshHistoryController() {
    auto self = shared_from_this();
    if (!platform::Queue::main()->isCurrent()) return onMain([self] { self->refreshHistoryController(); });
    auto page = hisCon_.lock();
    if (!page) return;
    fillHistoryPage(*page);
    page->refreshView();
}

// Copies the two numbers out on the posting thread, so the queued work doesn't depend on the
// notice or its record.
void ContactInfoManager::refreshByPersonDataChanged(const platform::Notification& notification) {
    auto change = payload<NotiPersonChangeData>(notification, KEY_PERSON_CHANGED);
    if (!change || change->person_id() <= 0) return;
    auto self = shared_from_this();
    const int32_t personId = change->person_id();
    const int32_t changeType = change->change_type();
    onMain([self, personId, changeType] { self->applyPersonChange(personId, changeType); });
}

bool ContactInfoManager::numberBelongsTo(int32_t personId) const {
    const std::string mine = PhoneNumber::getNormalizedNumberOf(phoneNumber_);
    // Without this, a selection that normalises to nothing would equal any stored phone that does
    // the same.
    if (mine.empty()) return false;
    auto phones = Person::getPhonesByRecordID(personId);
    if (!phones) return false;
    // Both sides are compared in normalised form, so two spellings match when they normalise
    // alike. Entries whose value isn't a string are skipped.
    for (const auto& phone : *phones)
        if (phone.labelValue.isString() && PhoneNumber::getNormalizedNumberOf(phone.labelValue.stringValue()) == mine)
            return true;
    return false;
}

// Type 1 is treated as a deletion, 0 and 2 as an addition and an update. With person 7 open, (7,
// 1) closes the page, (7, 2) reloads it, and (8, 1) or (7, 0) does nothing.
void ContactInfoManager::applyPersonChange(int32_t personId, int32_t changeType) {
    if (!con_.lock()) return;
    if (changeType == 1) {
        if (infoType_ == kKnownContact && personId == personId_) popToRootView();
        return;
    }
    if (infoType_ == kKnownContact) {
        if (changeType == 2 && personId == personId_) refreshContactController();
    } else if (infoType_ == kUnknownNumber) {
        // Opening the person's page also removes the number page and moves the selection from
        // number to person. If contact access is refused, the number page stays as it is.
        if ((changeType == 0 || changeType == 2) && numberBelongsTo(personId)) showContactInfoByPersonId(personId);
    }
}

void ContactInfoManager::refreshGroupChanged(const platform::Notification& notification) {
    auto change = payload<NotiPersonGroupChangeData>(notification, KEY_GROUP_ID);
    if (!change) return;
    auto self = shared_from_this();
    const int32_t personId = change->personID();
    // Page, kind and person are checked when the work runs, not when the notice comes, as the
    // selection may have changed in between. Only the sub rows are reloaded.
    onMain([self, personId] {
        auto page = self->con_.lock();
        if (!page || self->infoType_ != kKnownContact || personId != self->personId_) return;
        page->subArray = ContactInfoModelUtil::getSubArrayByPersonId(self->personId_);
        page->refreshTableView();
    });
}

// Goes to the page beneath the contact page, not to the bottom of the stack: list, contact,
// history becomes list. The selection isn't cleared here; detailPageEnded does that once the
// page's end is reported.
void ContactInfoManager::popToRootView() {
    auto self = shared_from_this();
    if (!platform::Queue::main()->isCurrent()) return onMain([self] { self->popToRootView(); });
    if (auto page = con_.lock()) popDownTo(page, true);
}
