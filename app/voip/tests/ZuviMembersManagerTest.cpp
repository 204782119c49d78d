#include <gtest/gtest.h>

#include "app/contacts/ProductUserDirectoryLink.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

TEST(ZuviMembersManager, ADeletedFriendLeavesBothListsThroughTheContactLayer) {
    int refreshes = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto token = center.addObserver(nullptr, N_REFRESH_ZUVI_NODE_ALERT, nullptr,
                                    [&](const platform::Notification&) { ++refreshes; });
    ZuviMembersManager::setZuviersForTesting({4, 5, 6}, {5, 6});
    ZuviMembersManager::connectToContacts();
    EXPECT_EQ(3, ProductUserDirectoryLink::counts().all);
    EXPECT_EQ(2, ProductUserDirectoryLink::counts().fresh);

    ProductUserDirectoryLink::deleteFriendIfRefreash(5, false);
    EXPECT_EQ(2, ZuviMembersManager::getZuvierArrayCount());
    EXPECT_EQ(1, ZuviMembersManager::getNewZuvierArraycount());
    EXPECT_EQ(0, refreshes);

    ProductUserDirectoryLink::deleteFriendIfRefreash(6, true);
    EXPECT_EQ(1, ProductUserDirectoryLink::counts().all);
    EXPECT_EQ(0, ProductUserDirectoryLink::counts().fresh);
    EXPECT_EQ(1, refreshes);

    center.removeObserverToken(token);
    ProductUserDirectoryLink::install(nullptr, nullptr);
    ZuviMembersManager::setZuviersForTesting({}, {});
}

}  // namespace
