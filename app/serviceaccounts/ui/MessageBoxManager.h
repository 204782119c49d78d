#pragma once
// The message box: short cards laid over the screen one after another. Local cards, added
// by other parts of the application and addressed to one free-call account or to any, wait
// in MessageBoxList.plist (a keyed archive); the presentation library's message-box toasts
// join them when a box is gathered. A local card leaves the file, and a toast is reported
// shown and closed, once its card has been on screen; cards a closed box did not reach stay
// for the next box. A gathering asked for while a box is on screen runs after it closes.
// Adds and gatherings may be asked for on any thread; list and file work runs on the
// manager's queue under its lock, the presentation facade and the view on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/serviceaccounts/ui/MessageBoxUIView.h"
#include "platform/base/Mutex.h"
#include "platform/foundation/Value.h"

namespace platform {
class Queue;
}  // namespace platform

// One card.
class MessageBoxData : public platform::Record {
public:
    static constexpr const char* kClassName = "MessageBoxData";
    std::string title;
    std::string subtitle;
    std::string registerNumber;  // the free-call account it is meant for; empty: any
    int32_t type = 0;            // 0 minutes bonus, 1 data-traffic bonus, 2 announcement
    int32_t priority = 0;        // smaller first among cards of one type
    int32_t date = 0;            // seconds since 1970 when made
    std::string toastId;         // a presentation toast's card; not archived

    std::string className() const override { return kClassName; }
    platform::Value::Dictionary encodeFields() const override;
    static void registerArchiveClass();
    bool sameCard(const MessageBoxData& other) const;
};

// The card sequence on screen. Main thread.
class MessageBoxViewModel : public MessageBoxUIDelegate, public std::enable_shared_from_this<MessageBoxViewModel> {
public:
    // Opens a box with these cards (at least one) over the application's first window.
    void showMessage(std::vector<MessageBoxData> cards);
    void updateMessage(int index);
    void doAction() override;
    void close() override;

    bool isShowing() const { return view_ != nullptr; }
    const std::shared_ptr<MessageBoxUIView>& view() const { return view_; }
    int currentMessageIndex() const { return currentMessageIndex_; }
    const std::vector<MessageBoxData>& messages() const { return messageArray_; }

    // Told when a card is filled into the view, and when the box has gone.
    std::function<void(const MessageBoxData&)> onCardShown;
    std::function<void()> onClosed;

private:
    std::vector<MessageBoxData> messageArray_;
    std::shared_ptr<MessageBoxUIView> view_;
    int currentMessageIndex_ = 0;
    bool closing_ = false;
};

class MessageBoxManager : public std::enable_shared_from_this<MessageBoxManager> {
public:
    static constexpr const char* kExtensionPoint = "extension_message_box";
    static constexpr const char* kFileName = "MessageBoxList.plist";

    // Made on first use, which loads the file.
    static std::shared_ptr<MessageBoxManager> shareInstance();
    MessageBoxManager();

    // Stores a card in the background; returns at once.
    void addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(const std::string& title,
                                                                               const std::string& subtitle, int type,
                                                                               const std::string& registerNumber,
                                                                               int priority);
    // Priority 1, for the current user (any account while logged out).
    void addMessageWithTitleWithSubtitleWithType(const std::string& title, const std::string& subtitle, int type);
    // Gathers the cards in the background and shows them on the main thread.
    void showMessage();

    // The display order: type 2, 1, 0; then smaller priority; then later date.
    static std::vector<MessageBoxData> sortArray(std::vector<MessageBoxData> cards);
    static std::string getLocalPath();

    // The stored cards (waits for the manager's queue).
    std::vector<MessageBoxData> storedMessages();
    const std::shared_ptr<MessageBoxViewModel>& viewModel() const { return vm_; }
    // Tests: the next shareInstance() makes a new manager, which loads the file again.
    static void resetForTesting();

private:
    void add(MessageBoxData card);
    // The current account's cards, in list order (the list keeps them).
    std::vector<MessageBoxData> getLocalMessage();
    void saveAllMessageToFile() REQUIRES(mutex_);
    void showOnMain(std::vector<MessageBoxData> local);
    void cardShown(const MessageBoxData& card);

    std::shared_ptr<platform::Queue> queue_;
    platform::Mutex mutex_;
    std::vector<MessageBoxData> localMessageList_ GUARDED_BY(mutex_);
    // Main thread only.
    std::shared_ptr<MessageBoxViewModel> vm_;
    bool pendingGathering_ = false;
};
