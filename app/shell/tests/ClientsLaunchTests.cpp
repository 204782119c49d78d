#include <gtest/gtest.h>

#include "LaunchFixture.h"
#include "app/shell/ShellClients.h"
#include "platform/base/Client.h"

// The application starts as the executable starts it; every client that linked code reads
// is installed by then, and a missing one is named (the launch itself also refuses to go
// on without it).
TEST_F(LaunchTest, EveryClientIsInstalledAtLaunch) {
    launch();
    EXPECT_EQ(std::vector<std::string>{}, ShellClients::missing()) << "clients not installed at launch";
    EXPECT_FALSE(platform::ClientRegistry::known().empty());
}
