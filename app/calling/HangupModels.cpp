/*
 * Stores the action block's changing values and tells the registered observers, in the order they
 * were added, which one was set, even when the value is unchanged.
 */
#include "app/calling/HangupModels.h"

#include <algorithm>

void MainActionViewModel::setButtonState(int state) {
    buttonState_ = state;
    notify("buttonState");
}

void MainActionViewModel::setSpitGuideText(std::optional<std::string> text) {
    spitGuideText_ = std::move(text);
    notify("spitGuideText");
}

int MainActionViewModel::addObserver(Observer observer) {
    const int token = nextToken_++;
    observers_.emplace_back(token, std::move(observer));
    return token;
}

void MainActionViewModel::removeObserver(int token) {
    std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void MainActionViewModel::notify(const std::string& keyPath) {
    // A copy: an observer may remove itself or others while being told.
    const auto observers = observers_;
    // An observer removed during this round is still called from the copy; one added waits for the
    // next change.
    for (const auto& [token, observer] : observers)
        if (observer) observer(keyPath);
}
