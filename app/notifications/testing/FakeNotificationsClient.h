#pragma once
// Tests only: the notifications' clients (the reminder view, the roaming notice, the push
// actions) installed for the fake's life, with the routes of the
// pages the notifications open (the personal centre, the feedback page). Each answer is a
// function the test may replace; by default a page is a plain one that its route recognises,
// a view is a plain one whose class name is the one the application's would have, and an
// opened push is kept in `remotePayloads`.
#include <functional>
#include <string>
#include <vector>

#include "app/notifications/PushActionsClient.h"
#include "app/notifications/ReminderViewClient.h"
#include "app/notifications/RoamingNoticeClient.h"
#include "app/uikit/testing/ScopedRoute.h"
#include "platform/base/testing/ScopedClient.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class FakeNotificationsClient : public ReminderViewClient, public RoamingNoticeClient, public PushActionsClient {
public:
    using Page = std::shared_ptr<platform::ViewController>;
    using View = std::shared_ptr<platform::View>;
    class NamedView : public platform::View {
    public:
        NamedView(std::string name, const platform::Rect& frame) : platform::View(frame), name_(std::move(name)) {}
        std::string className() const override { return name_; }

    private:
        std::string name_;
    };

    std::function<Page()> personalCenterPage = [] { return std::make_shared<platform::ViewController>(); };
    std::function<Page()> feedbackPage = [] { return std::make_shared<platform::ViewController>(); };
    std::function<View(const platform::Rect&)> putToBottomReminder = [](const platform::Rect& frame) {
        return std::make_shared<NamedView>("ZuviPutToBottomReminderView", frame);
    };
    std::function<View(const platform::Rect&)> roamingNotice = [](const platform::Rect& frame) {
        return std::make_shared<NamedView>("VoipInternationalRoamingView", frame);
    };
    std::vector<platform::Value> remotePayloads;
    std::function<void(const platform::Value&)> remoteNotification = [this](const platform::Value& payload) {
        remotePayloads.push_back(payload);
    };

    View makePutToBottomReminder(const platform::Rect& frame) override { return putToBottomReminder(frame); }
    View makeRoamingNotice(const platform::Rect& frame) override { return roamingNotice(frame); }
    void handleRemoteNotification(const platform::Value& payload) override { remoteNotification(payload); }

private:
    platform::testing::ScopedClient<ReminderViewClient> reminderInstalled_{*this};
    platform::testing::ScopedClient<RoamingNoticeClient> roamingInstalled_{*this};
    platform::testing::ScopedClient<PushActionsClient> pushInstalled_{*this};
    ScopedRoute<route::PersonalCenter> personalCenterRoute_{[this](const auto&) { return personalCenterPage(); },
                                                            ownPages};
    ScopedRoute<route::Feedback> feedbackRoute_{[this](const auto&) { return feedbackPage(); }, ownPages};
};
