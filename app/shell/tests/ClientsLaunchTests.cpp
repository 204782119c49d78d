#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "app/account/relogin/AccountPagesClient.h"
#include "app/calling/hangup/AfterCallPagesClient.h"
#include "app/contacts/ContactStartupClient.h"
#include "app/dialer/calllog/CallRowsClient.h"
#include "app/foundation/BuildInfo.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/settings/FreeCallEngineClient.h"
#include "app/foundation/usage/UsageSessionClient.h"
#include "app/gesture/GestureClient.h"
#include "app/jobs/schedule/ScheduledTasksClient.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/ServerVisitsClient.h"
#include "app/shell/ShellClients.h"
#include "app/voip/FreeCallScreensClient.h"
#include "platform/base/Client.h"
#include "platform/dispatch/Queue.h"

// The application starts as the executable starts it: every client that linked code reads
// is installed by then; a missing one is named here, and the launch refuses to go on.
TEST_F(LaunchTest, EveryClientIsInstalledAtLaunch) {
    const bool started = ZuviApplication::start({});
    EXPECT_EQ(std::vector<std::string>{}, ShellClients::missing()) << "clients nobody installed";
    ASSERT_TRUE(started);
    EXPECT_TRUE(platform::Client<FreeCallEngineClient>::installed());
    EXPECT_TRUE(platform::Client<FreeCallScreensClient>::installed());
    EXPECT_TRUE(platform::Client<CallRowsClient>::installed());
    EXPECT_TRUE(platform::Client<GestureClient>::installed());
    EXPECT_TRUE(platform::Client<AfterCallPagesClient>::installed());
    EXPECT_TRUE(platform::Client<UsageSessionClient>::installed());
    EXPECT_TRUE(platform::Client<ServerVisitsClient>::installed());
    EXPECT_TRUE(platform::Client<ContactStartupClient>::installed());
    EXPECT_TRUE(platform::Client<ScheduledTasksClient>::installed());
    EXPECT_TRUE(platform::Client<AccountPagesClient>::installed());
}

// The activation job asks the shell to activate the installation: only a build newer than
// the one last activated is sent; an installation activated by a later build sends nothing.
TEST_F(LaunchTest, TheActivationJobSendsNothingForAnAlreadyActivatedBuild) {
    ASSERT_TRUE(launch());
    CalderFeatureExecutor::getQueue()->sync([] {});
    for (const char* version : {BuildInfo::kBuildNumber, "99999"}) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kKeyActivatedProductVersion, std::string(version));
        UserDefaultsCatalogue::remove(UserDefaultsCatalogue::kActivateIdentifier);
        EXPECT_FALSE(platform::Client<ServerVisitsClient>::get().activateForInstallation()) << version;
        // Nothing was gathered for a request.
        EXPECT_FALSE(UserDefaultsCatalogue::read(UserDefaultsCatalogue::kActivateIdentifier)) << version;
        EXPECT_EQ(version, UserDefaultsCatalogue::read(UserDefaultsCatalogue::kKeyActivatedProductVersion));
    }
}
