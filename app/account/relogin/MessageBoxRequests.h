#pragma once
// What the login and the personal centre ask of the message box, which lives above them:
// the launch fills both hooks (tests put recorders in). Unfilled, a request does nothing.
// Safe from any thread.
#include <functional>
#include <string>

class MessageBoxRequests {
public:
    using Add = std::function<void(const std::string& title, const std::string& subtitle, int type,
                                   const std::string& registerNumber, int priority)>;
    using Show = std::function<void()>;
    static void install(Add add, Show show);

    // MessageBoxManager::addMessageWithTitle…WithPriority.
    static void addMessage(const std::string& title, const std::string& subtitle, int type,
                           const std::string& registerNumber, int priority);
    // MessageBoxManager::showMessage.
    static void showMessage();
};
