#pragma once
// Stand-in until app/serviceaccounts: the message box's local cards, least form. A card
// added here is recorded (in memory, for the life of the process) and shown nowhere yet.
// Safe from any thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Mutex.h"

class MessageBoxManager {
public:
    struct Card {
        std::string title;
        std::string subtitle;
        int type = 0;
        std::string registerNumber;  // empty: not tied to one account
        int priority = 0;
        bool operator==(const Card&) const = default;
    };

    static std::shared_ptr<MessageBoxManager> shareInstance();
    void addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(const std::string& title,
                                                                               const std::string& subtitle, int type,
                                                                               const std::string& registerNumber,
                                                                               int priority);
    std::vector<Card> cards() const;
    void removeAllCards();
    // Shows the pending cards over the current page; least form: counts the requests.
    void showMessage();
    int showRequests() const;

private:
    mutable platform::Mutex mutex_;
    std::vector<Card> cards_ GUARDED_BY(mutex_);
    int showRequests_ GUARDED_BY(mutex_) = 0;
};
