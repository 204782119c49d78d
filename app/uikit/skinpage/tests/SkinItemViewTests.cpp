/*
 * Checks the small views of the skin page on their own, without the page controller. Each test
 * builds a view, drives it through its setters, control events or tap method, and reads back
 * frames, titles and visibility. ItemTaps stands in as the delegate and counts the calls that
 * reach it. The last test also changes the current skin and posts the change notification, to see
 * that existing views restyle themselves.
 */
#include <cmath>

#include "SkinPageFixture.h"
#include "app/uikit/skinpage/LocalSkinItemView.h"
#include "app/uikit/skinpage/RemoteSkinItemView.h"
#include "app/uikit/skinpage/RemoteSkinReloadView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

// One recorder implements all three delegate interfaces, with a separate counter per callback, so
// a call that arrives at the wrong callback leaves the expected counter unchanged.
struct ItemTaps : LocalSkinItemViewDelegate, RemoteSkinItemViewDelegate, RemoteSkinReloadViewDelegate {
    int taps = 0, deletes = 0, buttons = 0, reloads = 0;
    void localSkinItemViewDidClick(LocalSkinItemView&) override { ++taps; }
    void localSkinItemViewDeleteButtonDidClick(LocalSkinItemView&) override { ++deletes; }
    void remoteSkinItemViewButtonDidClick(RemoteSkinItemView&) override { ++buttons; }
    void remoteSkinReloadViewClicked(RemoteSkinReloadView&) override { ++reloads; }
};

// The id and the name share one text, so a label can be compared with the argument. The other
// fields keep their defaults, which means the views here are built without a preview icon being
// set.
std::shared_ptr<ZVSkinInfo> skinNamed(const std::string& name) {
    auto skin = std::make_shared<ZVSkinInfo>();
    skin->skinID = name;
    skin->name = name;
    return skin;
}

using SkinItemViewTest = SkinPageTest;

TEST_F(SkinItemViewTest, InstalledItemTakesTapsUnlessItOffersDeletion) {
    auto item = LocalSkinItemView::initWithSkinInfo(skinNamed("Blue"));
    EXPECT_EQ(item->frame(), (platform::Rect{0, 0, 145, 115}));
    EXPECT_FALSE(item->showsCheckedView());
    EXPECT_FALSE(item->showsDeleteButton());
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(item->textLabel()->text(), "Blue");

    item->viewTapped();  // no delegate: nothing happens
    auto taps = std::make_shared<ItemTaps>();
    item->setDelegate(taps);
    item->viewTapped();
    EXPECT_EQ(taps->taps, 1);
    EXPECT_TRUE(item->tapRecognizer()->isEnabled());

    item->setShowsDeleteButton(true);
    // While deletion is offered the recognizer is off, so a touch on the item cannot also count as
    // choosing the skin.
    EXPECT_FALSE(item->tapRecognizer()->isEnabled());
    item->deleteButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ(taps->deletes, 1);

    item->setIsChecked(true);  // a stored flag: the mark follows only setShowsCheckedView
    EXPECT_FALSE(item->showsCheckedView());
    item->setShowsCheckedView(true);
    EXPECT_TRUE(item->showsCheckedView());
}

TEST_F(SkinItemViewTest, OnlineItemButtonStates) {
    auto item = RemoteSkinItemView::initWithSkinInfo(skinNamed("Red"));
    EXPECT_EQ(item->frame(), (platform::Rect{0, 0, 145, 145}));
    // A button without a title reads as empty text, so a missing title fails the comparison
    // instead of the access.
    auto title = [&] { return item->button()->titleForState(platform::ControlState::Normal).value_or(""); };
    EXPECT_EQ(item->buttonStatus(), 0);
    EXPECT_EQ(title(), platform::L("Download now"));
    EXPECT_TRUE(item->progressView()->isHidden());

    // The progress is set while the bar is still hidden; it must show up once status 1 reveals the
    // bar.
    item->setDownloadProgress(0.4f);
    item->setButtonStatus(1);
    EXPECT_EQ(title(), platform::L("Cancel"));
    EXPECT_FALSE(item->progressView()->isHidden());
    // The value passes through a float, and 0.4f is about 6e-9 away from the double 0.4, hence the
    // tolerance.
    EXPECT_NEAR(item->progressView()->progress(), 0.4, 1e-6);

    // Taken under status 1, so the comparison after status 3 shows that the background did not
    // change.
    const auto image = item->button()->backgroundImageForState(platform::ControlState::Normal);
    item->setButtonStatus(3);  // stored, the look stays
    EXPECT_EQ(item->buttonStatus(), 3);
    EXPECT_EQ(title(), platform::L("Cancel"));
    EXPECT_EQ(item->button()->backgroundImageForState(platform::ControlState::Normal), image);
    EXPECT_FALSE(item->progressView()->isHidden());

    item->setButtonStatus(2);
    EXPECT_EQ(title(), platform::L("Use"));
    EXPECT_TRUE(item->progressView()->isHidden());
    EXPECT_FLOAT_EQ(item->downloadProgress(), 0.4f);  // hidden, not reset

    auto taps = std::make_shared<ItemTaps>();
    // Pressed before a delegate is set: this press must be harmless and uncounted, so the total
    // below is 1 and not 2.
    item->button()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    item->setDelegate(taps);
    item->button()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ(taps->buttons, 1);
}

TEST_F(SkinItemViewTest, ReloadAndEmptyViewsFollowTheSkin) {
    auto reload = RemoteSkinReloadView::initWithFrame({0, 65, 320, 503});
    auto empty = RemoteSkinEmptyView::initWithFrame({0, 65, 320, 503});
    // Label frames are relative to their view: y stays 240 although the view itself starts at 65.
    EXPECT_EQ(reload->connectionFailLabel()->frame(), (platform::Rect{0, 240, 320, 30}));
    EXPECT_EQ(reload->connectionRetryLabel()->frame(), (platform::Rect{0, 270, 320, 25}));
    EXPECT_EQ(empty->label()->frame(), (platform::Rect{0, 240, 320, 40}));
    // Must stop the test on failure, because the next line dereferences the image.
    ASSERT_TRUE(reload->iconView()->image());
    const auto iconSize = reload->iconView()->image()->size();
    EXPECT_EQ(reload->iconView()->frame(),
              (platform::Rect{(320 - iconSize.width) / 2, 70, iconSize.width, iconSize.height}));

    auto taps = std::make_shared<ItemTaps>();
    reload->setDelegate(taps);
    reload->viewTapped();
    EXPECT_EQ(taps->reloads, 1);

    // A skin with its own grey: both views take it at the change.
    const std::string dir = skinFolder + "/grey";
    installSkin("grey", "test.grey", 5300);
    // Replaces the empty style file that installSkin has just written, so it has to come after
    // that call.
    ASSERT_TRUE(platform::PropertyList::writeFile(
        dir + "/styles/style.plist",
        platform::Value(Dict{{"RankEmptyReminderView_reminderLabelText_color", "0x123456"}})));
    auto& rm = ZVDialerResourceManager::sharedManager();
    // The package is on disk before the list is loaded, and the list is loaded before the skin is
    // chosen by its id.
    rm.loadAllSkinInfoList();
    rm.setSkinTheme("test.grey");
    // The views were built under the former skin; they take the new colour on this notification,
    // which the test posts itself.
    platform::NotificationCenter::defaultCenter().post(N_SKIN_SHOULD_CHANGE);
    // 0x12 is 18, so red is expected near 18 / 255 = 0.0706. The tolerance of 1e-4 is far below
    // one colour step of 1 / 255, about 0.0039, so a neighbouring shade fails.
    auto isNewGrey = [](const platform::Color& c) {
        return std::abs(c.red - 0x12 / 255.0) < 1e-4 && std::abs(c.green - 0x34 / 255.0) < 1e-4 &&
               std::abs(c.blue - 0x56 / 255.0) < 1e-4;
    };
    EXPECT_TRUE(isNewGrey(reload->connectionFailLabel()->textColor()));
    EXPECT_TRUE(isNewGrey(reload->connectionRetryLabel()->textColor()));
    EXPECT_TRUE(isNewGrey(empty->label()->textColor()));
    EXPECT_TRUE(empty->iconView()->image());  // the default package's icon stays the fallback
}

}  // namespace
