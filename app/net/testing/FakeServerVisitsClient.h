/*
 * Routes calls made through six client interfaces to function members that a test can assign. The
 * code under test calls a client, the override here passes the arguments on, and the member
 * decides the answer. The members are read at each call, so a test can change an answer midway.
 * The overrides call them unchecked: a member set to an empty std::function would throw
 * std::bad_function_call.
 */
#pragma once
// Tests only: the clients of the scheduled server visits installed for the fake's life (the
// task bonus, the launch's notices, the installation activation, the free-call layer's checks,
// feedback replies and message cards); each answer is a function the test may replace (by
// default nothing happens, task bonuses fail, the dial page is not in front and the
// activation is refused).
#include "app/net/FeedbackRepliesClient.h"
#include "app/net/FreeCallVisitsClient.h"
#include "app/net/InstallActivationClient.h"
#include "app/net/LaunchNoticesClient.h"
#include "app/net/MessageCardsClient.h"
#include "app/net/TaskBonusClient.h"
#include "platform/base/testing/ScopedClient.h"

class FakeServerVisitsClient : public TaskBonusClient,
                               public LaunchNoticesClient,
                               public InstallActivationClient,
                               public FreeCallVisitsClient,
                               public FeedbackRepliesClient,
                               public MessageCardsClient {
public:
    // The arguments are the task, the success callback, the failure callback and the local flag.
    // By default the failure callback, if there is one, runs before getTaskBonus returns, and the
    // success callback is never called.
    std::function<void(int, std::function<void(int)>, std::function<void()>, bool)> taskBonus =
        [](int, std::function<void(int)>, std::function<void()> failed, bool) {
            if (failed) failed();
        };
    // Answers showsNoticesNow(). A replacement that captures a variable lets the test move the
    // page in and out of front.
    std::function<bool()> dialPageInFront = [] { return false; };
    std::function<void(const std::string&)> alert = [](const std::string&) {};
    std::function<void(const std::string&)> checkboxAlert = [](const std::string&) {};
    std::function<void(const std::string&)> toast = [](const std::string&) {};
    std::function<bool()> activate = [] { return false; };
    std::function<void(bool)> zuvis = [](bool) {};
    // The default drops the callback uncalled, as if no new replies ever came. A replacement can
    // call it at once, or keep it and call it later.
    std::function<void(std::function<void()>)> feedbackReplies = [](std::function<void()>) {};
    std::function<void(const std::string&, const std::string&, int)> messageCard = [](const std::string&,
                                                                                      const std::string&, int) {};
    // Receives bonusHistoryChanged(), traffic first and minutes second.
    std::function<void(bool, bool)> headerButtons = [](bool, bool) {};
    std::function<void()> edgeChoice = [] {};

    void getTaskBonus(int task, std::function<void(int)> success, std::function<void()> failed, bool local) override {
        taskBonus(task, std::move(success), std::move(failed), local);
    }
    bool showsNoticesNow() override { return dialPageInFront(); }
    void showAlert(const std::string& title) override { alert(title); }
    void showCheckboxAlert(const std::string& title) override { checkboxAlert(title); }
    void showToast(const std::string& text) override { toast(text); }
    bool activateForInstallation() override { return activate(); }
    void checkZuvis(bool all) override { zuvis(all); }
    void fetchFeedbackReplies(std::function<void()> onNewReplies) override { feedbackReplies(std::move(onNewReplies)); }
    void addMessageCard(const std::string& title, const std::string& subtitle, int type) override {
        messageCard(title, subtitle, type);
    }
    void bonusHistoryChanged(bool traffic, bool minutes) override { headerButtons(traffic, minutes); }
    void edgeListChanged() override { edgeChoice(); }

private:
    // These stay below the function members: members are built in order of declaration and
    // destroyed in reverse, so the functions exist before the fake is installed and outlive its
    // removal. Each interface needs its own installation, although all of them refer to this one
    // object.
    platform::testing::ScopedClient<TaskBonusClient> bonusInstalled_{*this};
    platform::testing::ScopedClient<LaunchNoticesClient> noticesInstalled_{*this};
    platform::testing::ScopedClient<InstallActivationClient> activationInstalled_{*this};
    platform::testing::ScopedClient<FreeCallVisitsClient> freeCallInstalled_{*this};
    platform::testing::ScopedClient<FeedbackRepliesClient> feedbackInstalled_{*this};
    platform::testing::ScopedClient<MessageCardsClient> cardsInstalled_{*this};
};
