#pragma once
// Tests only: an application context installed for the fake's life, answering with the
// navigation controller and scheduler the test gives it (none by default).
#include <memory>

#include "app/uikit/AppContext.h"
#include "platform/base/testing/ScopedClient.h"

class FakeAppContext : public AppContext {
public:
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<NotificationScheduler> scheduler;

    std::shared_ptr<platform::NavigationController> navigationController() override { return navigation; }
    std::shared_ptr<NotificationScheduler> notificationScheduler() override { return scheduler; }

private:
    platform::testing::ScopedClient<AppContext> installed_{*this};
};
