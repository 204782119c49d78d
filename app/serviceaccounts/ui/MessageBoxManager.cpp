/*
 * Queues short cards, keeps them in an archive file and shows them one at a time in an overlay. A
 * new card goes through the manager's serial queue into the list and the file. A request to show
 * copies the matching cards on that queue, hops to the main thread, merges in the presentation
 * toasts, sorts, and hands the result to the view model. As the view model fills each card into
 * the view it calls back, and the manager then removes the local card from the list or reports the
 * toast. Because adds, gatherings and removals share one serial queue, each gathering sees the
 * effect of what was queued before it.
 */
#include "app/serviceaccounts/ui/MessageBoxManager.h"

#include <algorithm>

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/presentation/PelhamManager.h"
#include "app/presentation/PresentToast.h"
#include "app/presentation/PresentationSystem.h"
#include "app/uikit/ScreenMetrics.h"
#include "platform/foundation/Value.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

using platform::Value;

namespace {

std::string currentAccount() {
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipRegisterAccountName).value_or(std::string());
}

// Whole seconds only, so cards made within the same second tie on date and keep their incoming
// order when sorted.
int32_t nowSeconds() { return static_cast<int32_t>(platform::Clock::now()); }

platform::Mutex gSharedMutex;
std::shared_ptr<MessageBoxManager> gShared GUARDED_BY(gSharedMutex);

}  // namespace

// ---- One card.

Value::Dictionary MessageBoxData::encodeFields() const {
    // These keys must match the ones read in registerArchiveClass. toastId is left out, so a card
    // loaded from the file has an empty one and cardShown treats it as local.
    return Value::Dictionary{
        {"title", Value(title)}, {"subtitle", Value(subtitle)}, {"register_number", Value(registerNumber)},
        {"type", Value(type)},   {"priority", Value(priority)}, {"date", Value(date)}};
}

// Must run before the file is unarchived, or the stored cards can't be turned back into objects.
// The once flag matters because each new manager calls this from its constructor.
void MessageBoxData::registerArchiveClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::KeyedArchive::registerClass(kClassName, [](const Value::Dictionary& fields) {
            auto card = std::make_shared<MessageBoxData>();
            // A missing field or one of another type becomes an empty text here and 0 below, so a
            // partly readable card still loads.
            auto text = [&](const char* key) {
                auto it = fields.find(key);
                return it != fields.end() && it->second.isString() ? it->second.stringValue() : std::string();
            };
            auto number = [&](const char* key) {
                auto it = fields.find(key);
                return it != fields.end() && it->second.isNumber() ? static_cast<int32_t>(it->second.integerValue())
                                                                   : 0;
            };
            card->title = text("title");
            card->subtitle = text("subtitle");
            card->registerNumber = text("register_number");
            card->type = number("type");
            card->priority = number("priority");
            card->date = number("date");
            return std::shared_ptr<platform::Record>(card);
        });
    });
}

// Cards carry no identifier, so equality of all fields stands in for one. A field added to the
// card needs adding here too, or cardShown could remove the wrong one.
bool MessageBoxData::sameCard(const MessageBoxData& o) const {
    return title == o.title && subtitle == o.subtitle && registerNumber == o.registerNumber && type == o.type &&
           priority == o.priority && date == o.date && toastId == o.toastId;
}

// ---- The box on screen.

void MessageBoxViewModel::showMessage(std::vector<MessageBoxData> cards) {
    // Both early returns leave the view unset, so onCardShown doesn't fire and local cards remain
    // in the manager's list for a later box.
    if (cards.empty()) return;
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty()) return;
    messageArray_ = std::move(cards);
    closing_ = false;
    view_ = MessageBoxUIView::initWithFrame({0, 0, screenWidth(), screenHeight()});
    view_->setDelegate(std::static_pointer_cast<MessageBoxUIDelegate>(shared_from_this()));
    view_->setAlpha(0);
    // The index has to be set before updateMessage, which reads it to choose the button caption.
    // That call also reports the first card as shown, before the fade-in has started.
    currentMessageIndex_ = 0;
    updateMessage(0);
    windows.front()->addSubview(view_);
    auto view = view_;
    platform::View::animateWithDuration(0.3, [view] { view->setAlpha(1); });
}

// With three cards, index 1 gives the header "2/3" and the "next" caption, and index 2 gives "3/3"
// and the closing caption. A single card has no header and gets the closing caption at once. The
// caption follows currentMessageIndex_, not the argument, so callers must keep the two equal.
void MessageBoxViewModel::updateMessage(int index) {
    if (!view_ || index < 0 || index >= static_cast<int>(messageArray_.size())) return;
    const MessageBoxData& card = messageArray_[static_cast<size_t>(index)];
    view_->setTitle(card.title);
    view_->setSubtitle(card.subtitle);
    view_->setTitleType(card.type);
    const int count = static_cast<int>(messageArray_.size());
    view_->setLeftPageHeader(count < 2 ? std::string() : std::to_string(index + 1) + "/" + std::to_string(count));
    view_->setActionTitle(currentMessageIndex_ == count - 1 ? "我知道了" : "下一条");
    // The callback receives a reference into messageArray_, so it must not replace the cards while
    // it runs; cardShown copies the card before going to the queue.
    if (onCardShown) onCardShown(card);
}

void MessageBoxViewModel::doAction() {
    if (!view_ || closing_) return;
    if (currentMessageIndex_ >= static_cast<int>(messageArray_.size()) - 1) {
        close();
        return;
    }
    std::weak_ptr<MessageBoxViewModel> weak = shared_from_this();
    auto view = view_;
    // The next card is filled in only after the old one has slid out, so the text doesn't change
    // in sight. By then the box may be closing, gone or replaced by a new one, which the check on
    // view and closing_ catches.
    view_->playLeftOutWithCompletion([weak, view] {
        auto self = weak.lock();
        if (!self || self->view_ != view || self->closing_) return;
        ++self->currentMessageIndex_;
        self->updateMessage(self->currentMessageIndex_);
        view->playRightIn();
    });
}

void MessageBoxViewModel::close() {
    if (!view_ || closing_) return;
    // Stays set during the fade so that further taps on either button do nothing until the box is
    // gone.
    closing_ = true;
    std::weak_ptr<MessageBoxViewModel> weak = shared_from_this();
    auto view = view_;
    platform::View::animateWithDuration(
        0.3, [view] { view->setAlpha(0); },
        [weak, view](bool) {
            view->removeFromSuperview();
            auto self = weak.lock();
            if (!self || self->view_ != view) return;
            // The view is released before onClosed runs, so isShowing() is already false and the
            // manager can open another box from that callback.
            self->view_.reset();
            self->messageArray_.clear();
            self->closing_ = false;
            if (self->onClosed) self->onClosed();
        });
}

// ---- The manager.

std::shared_ptr<MessageBoxManager> MessageBoxManager::shareInstance() {
    // Construction happens under the lock, so concurrent first callers get the same manager. The
    // first caller also waits for the file to load, and the constructor must not call
    // shareInstance itself.
    platform::MutexLock lock(gSharedMutex);
    if (!gShared) gShared = std::make_shared<MessageBoxManager>();
    return gShared;
}

void MessageBoxManager::resetForTesting() {
    platform::MutexLock lock(gSharedMutex);
    gShared.reset();
}

MessageBoxManager::MessageBoxManager() : queue_(platform::Queue::serial("message box")) {
    MessageBoxData::registerArchiveClass();
    // A root that isn't an array, or an item that isn't a card, is passed over; the next save
    // rewrites the file without it.
    std::vector<MessageBoxData> list;
    // A missing or damaged file gives an empty list.
    if (auto root = platform::KeyedArchive::unarchiveFile(getLocalPath()); root && root->isArray())
        for (const Value& item : root->arrayValue())
            if (auto card = item.recordAs<MessageBoxData>()) list.push_back(*card);
    platform::MutexLock lock(mutex_);
    localMessageList_ = std::move(list);
}

std::string MessageBoxManager::getLocalPath() {
    return platform::Files::join(platform::Files::documentsDirectory(), kFileName);
}

// Rewrites the whole list, so each added or removed card costs one full write. The caller holds
// mutex_, which keeps the list still while it is copied.
void MessageBoxManager::saveAllMessageToFile() {
    Value::Array items;
    for (const auto& card : localMessageList_) items.push_back(Value(std::make_shared<MessageBoxData>(card)));
    // A failed write keeps the list in memory right for the rest of the process.
    (void)platform::KeyedArchive::archiveToFile(Value(std::move(items)), getLocalPath());
}

void MessageBoxManager::add(MessageBoxData card) {
    // The queued block holds a strong reference, so the manager lives until the card is stored.
    // This requires a manager owned by a shared_ptr, as shareInstance makes it.
    auto self = shared_from_this();
    queue_->async([self, card = std::move(card)] {
        platform::MutexLock lock(self->mutex_);
        self->localMessageList_.push_back(card);
        self->saveAllMessageToFile();
    });
}

void MessageBoxManager::addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(
    const std::string& title, const std::string& subtitle, int type, const std::string& registerNumber, int priority) {
    MessageBoxData card;
    card.title = title;
    card.subtitle = subtitle;
    card.type = type;
    card.priority = priority;
    card.registerNumber = registerNumber;
    // Stamped when the caller adds the card, not when the queue gets to it.
    card.date = nowSeconds();
    add(std::move(card));
}

void MessageBoxManager::addMessageWithTitleWithSubtitleWithType(const std::string& title, const std::string& subtitle,
                                                                int type) {
    // The login flag is checked because an account name may be stored while nobody is logged in.
    // The empty result makes the card match any account in getLocalMessage.
    const std::string account =
        UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin) ? currentAccount() : std::string();
    addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(title, subtitle, type, account, 1);
}

// For account A, a list addressed to [any, B, A] gives the first and third cards. They are copies;
// removal waits until cardShown.
std::vector<MessageBoxData> MessageBoxManager::getLocalMessage() {
    const std::string account = currentAccount();
    platform::MutexLock lock(mutex_);
    std::vector<MessageBoxData> taken;
    for (const auto& card : localMessageList_)
        if (card.registerNumber.empty() || card.registerNumber == account) taken.push_back(card);
    return taken;
}

std::vector<MessageBoxData> MessageBoxManager::storedMessages() {
    std::vector<MessageBoxData> out;
    // Waits behind adds and removals already queued, so a test sees their results. Calling it from
    // the manager's own queue would deadlock.
    queue_->sync([&] {
        platform::MutexLock lock(mutex_);
        out = localMessageList_;
    });
    return out;
}

// For example, (type 1, priority 0), (type 2, priority 1, date 50) and (type 2, priority 1, date
// 90) come out as date 90, date 50, then type 1. Full ties keep their input order, in which
// showOnMain puts toasts before local cards.
std::vector<MessageBoxData> MessageBoxManager::sortArray(std::vector<MessageBoxData> cards) {
    std::stable_sort(cards.begin(), cards.end(), [](const MessageBoxData& a, const MessageBoxData& b) {
        if (a.type != b.type) return a.type > b.type;
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.date > b.date;
    });
    return cards;
}

void MessageBoxManager::showMessage() {
    auto self = shared_from_this();
    queue_->async([self] {
        auto local = self->getLocalMessage();
        platform::Queue::main()->async([self, local = std::move(local)] { self->showOnMain(local); });
    });
}

void MessageBoxManager::showOnMain(std::vector<MessageBoxData> local) {
    // The cards passed in are dropped here, because a fresh gathering will leave out those shown
    // in the meantime. Several requests during one box collapse into a single flag and so a single
    // new gathering.
    if (vm_ && vm_->isShowing()) {
        // Gathered again once the box on screen has closed.
        pendingGathering_ = true;
        return;
    }
    std::vector<MessageBoxData> cards;
    if (auto facade = PelhamManager::sharedPSInstance()) {
        const bool loggedIn = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kZuviUserHasLogin);
        for (const auto& toast :
             facade->getExtensionStaticToastAndKeyName(kExtensionPoint).value_or(PresentationSystem::ToastList{})) {
            if (!toast) continue;
            const std::string tag = toast->tag.value_or(std::string());
            // Untagged toasts pass, "need_register" ones pass only while logged in, and a toast
            // with any other tag is skipped.
            if (!(tag.empty() || (tag == "need_register" && loggedIn))) continue;
            MessageBoxData card;
            card.title = toast->display.value_or(std::string());
            card.subtitle = toast->summary.value_or(std::string());
            // Type 2 with priority 1 and the current time sorts a toast ahead of older local
            // announcements of priority 1, but behind one of priority 0.
            card.type = 2;
            card.priority = 1;
            card.date = nowSeconds();
            card.registerNumber = currentAccount();
            card.toastId = toast->toastId;
            cards.push_back(std::move(card));
        }
    }
    cards.insert(cards.end(), local.begin(), local.end());
    cards = sortArray(std::move(cards));
    if (cards.empty()) return;
    if (!vm_) {
        vm_ = std::make_shared<MessageBoxViewModel>();
        // The manager owns the view model, so strong captures in its callbacks would form a cycle
        // and neither would be freed.
        std::weak_ptr<MessageBoxManager> weak = shared_from_this();
        vm_->onCardShown = [weak](const MessageBoxData& card) {
            if (auto self = weak.lock()) self->cardShown(card);
        };
        vm_->onClosed = [weak] {
            auto self = weak.lock();
            if (!self || !self->pendingGathering_) return;
            self->pendingGathering_ = false;
            self->showMessage();
        };
    }
    vm_->showMessage(std::move(cards));
}

// A toast goes back to the presentation library, as shown and closed together, and never touches
// the local list.
void MessageBoxManager::cardShown(const MessageBoxData& card) {
    if (!card.toastId.empty()) {
        if (auto facade = PelhamManager::sharedPSInstance()) {
            facade->shown(card.toastId);
            facade->closed(card.toastId);
            facade->saveData();
        }
        return;
    }
    auto self = shared_from_this();
    queue_->async([self, card] {
        platform::MutexLock lock(self->mutex_);
        auto& list = self->localMessageList_;
        // The list may have changed since the gathering, so the card is looked up by value. Of
        // several identical cards only the first is erased, one for each time such a card is
        // shown.
        auto it = std::find_if(list.begin(), list.end(), [&](const MessageBoxData& c) { return c.sameCard(card); });
        if (it == list.end()) return;
        list.erase(it);
        self->saveAllMessageToFile();
    });
}
