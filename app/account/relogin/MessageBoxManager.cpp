/*
 * Keeps message cards and a count of show requests behind one mutex, in a single instance shared
 * by its callers. Showing neither reads nor removes cards; the two are independent records.
 */
#include "app/account/relogin/MessageBoxManager.h"

std::shared_ptr<MessageBoxManager> MessageBoxManager::shareInstance() {
    // Initialising a function-local static is thread-safe, so the first callers may race.
    static const auto instance = std::make_shared<MessageBoxManager>();
    return instance;
}

void MessageBoxManager::addMessageWithTitleWithSubtitleWithTypeWithRigisterNumberWithPriority(
    const std::string& title, const std::string& subtitle, int type, const std::string& registerNumber, int priority) {
    platform::MutexLock lock(mutex_);
    cards_.push_back(Card{title, subtitle, type, registerNumber, priority});
}

std::vector<MessageBoxManager::Card> MessageBoxManager::cards() const {
    platform::MutexLock lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk it while other threads add cards.
    return cards_;
}

void MessageBoxManager::removeAllCards() {
    platform::MutexLock lock(mutex_);
    cards_.clear();
}

void MessageBoxManager::showMessage() {
    platform::MutexLock lock(mutex_);
    ++showRequests_;
}

int MessageBoxManager::showRequests() const {
    platform::MutexLock lock(mutex_);
    return showRequests_;
}
