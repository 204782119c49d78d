/*
 * Checks how several buttons lay themselves out, take colours and pictures from a skin, and react
 * to touches. The WidgetTest fixture writes a default skin and opens a window; a test then builds
 * a button, applies a style or injects touches, and reads back frames, colours or images. Buttons
 * that receive injected touches are added to the window first. The expected colours and pictures
 * come from the styles in WidgetTestSupport.h, so changing a style there can break a test here.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include "app/uikit/controls/tests/WidgetTestSupport.h"
#include "app/uikit/controls/DefaultTitleHeaderButton.h"
#include "app/uikit/controls/DoneButton.h"
#include "app/uikit/controls/ScrollViewButton.h"
#include "app/uikit/controls/ZVButton.h"
#include "app/uikit/controls/ZVItemButton.h"
#include "app/uikit/controls/ZVLabelUIButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::EventInjector;
using platform::Rect;
using platform::ControlState::Disabled;
using platform::ControlState::Highlighted;
using platform::ControlState::Normal;

namespace {

class SkinnedButtonTest : public WidgetTest {};

TEST_F(SkinnedButtonTest, ZVButtonLinesSplitTheHeightOrFillIt) {
    auto two = ZVButton::initWithFrame({0, 0, 100, 60}, 0, "first", std::string("second"));
    ASSERT_NE(nullptr, two->subtitle());
    // The two line frames overlap. Both are 38 high in a 60-point button: the title covers 0 to 38
    // and the subtitle 22 to 60, so they share 16 points.
    EXPECT_EQ((Rect{0, 0, 100, 38}), two->title()->frame());
    EXPECT_EQ((Rect{0, 22, 100, 38}), two->subtitle()->frame());
    two->setSecondLineText("changed");
    EXPECT_EQ("changed", two->subtitle()->text());

    // An absent second line and an empty one give the same result: no subtitle label, and a title
    // that fills the button. That choice is fixed at creation, so setting second-line text later
    // neither creates a label nor touches the title.
    for (const auto& second : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto one = ZVButton::initWithFrame({0, 0, 100, 60}, 0, "only", second);
        EXPECT_EQ(nullptr, one->subtitle());
        EXPECT_EQ((Rect{0, 0, 100, 60}), one->title()->frame());
        one->setSecondLineText("ignored");
        EXPECT_EQ(nullptr, one->subtitle());
        EXPECT_EQ("only", one->title()->text());
    }
}

TEST_F(SkinnedButtonTest, ZVButtonHighlightsWhileTouchedOnlyWhenEnabled) {
    auto b = ZVButton::initWithFrame({20, 100, 120, 46}, 1, "OK");
    window->addSubview(b);
    const auto& m = b->buttonColorManager();
    EXPECT_EQ(m.bodyNormalColor, b->layer()->backgroundColor());
    EXPECT_EQ(m.titleNormalColor, b->title()->textColor());
    EXPECT_DOUBLE_EQ(0.5, b->layer()->borderWidth());
    EXPECT_DOUBLE_EQ(4, b->layer()->cornerRadius());

    int id = EventInjector::touchDown(centerOf(*b));
    EXPECT_EQ(m.bodyHightlightColor, b->layer()->backgroundColor());
    EXPECT_EQ(*m.layerHightlightColor, b->layer()->borderColor());
    EventInjector::touchUp(id);
    EXPECT_EQ(m.bodyNormalColor, b->layer()->backgroundColor());

    b->setEnabled(false);
    // The disabled colours are read after setSkin(), so this test does not establish whether
    // setEnabled() repaints by itself.
    b->setSkin();
    EXPECT_EQ(m.bodyDisabledColor, b->layer()->backgroundColor());
    // A touch on a disabled button must change nothing, on the way down or on release. Otherwise
    // the highlight or normal body colour would replace the disabled one.
    id = EventInjector::touchDown(centerOf(*b));
    EXPECT_EQ(m.bodyDisabledColor, b->layer()->backgroundColor());
    EXPECT_EQ(*m.titleDisabledColor, b->title()->textColor());
    EventInjector::touchUp(id);
    EXPECT_EQ(m.bodyDisabledColor, b->layer()->backgroundColor());
}

TEST_F(SkinnedButtonTest, ZVButtonFollowsItsEnabledStateAtASkinChange) {
    auto b = ZVButton::initWithFrame({0, 0, 100, 40}, 0, "x");
    // Registering the view is what lets changeSkin() reach it. The button is disabled before the
    // change, so a handler that always painted the normal colours would fail here.
    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(b);
    b->setEnabled(false);
    installDownloadedSkin();
    changeSkin(kTestSkinId);
    EXPECT_EQ(b->buttonColorManager().bodyDisabledColor, b->layer()->backgroundColor());
    // The manager is shared between tests, so the registration is taken back before the button
    // goes away.
    ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(b.get());
}

TEST_F(SkinnedButtonTest, ZVItemButtonTakesItsStyleAndKeepsLooksTheStyleLacks) {
    auto b = std::make_shared<ZVItemButton>(Rect{0, 0, 200, 44}, "Country");
    // This style fills every look checked below: red and green titles for normal and disabled, and
    // pictures for the highlighted and disabled states.
    EXPECT_TRUE(b->selfSkinChange("item_style"));
    auto highlighted = b->backgroundImageForState(Highlighted);
    ASSERT_NE(nullptr, highlighted);
    EXPECT_EQ(firstPixel(ZVDialerResourceManager::getImage("b@2x.png")), firstPixel(highlighted));
    ASSERT_NE(nullptr, b->backgroundImageForState(Disabled));
    expectColor(*b->titleColorForState(Normal), 1, 0, 0, 1);
    expectColor(*b->titleColorForState(Disabled), 0, 1, 0, 1);

    EXPECT_TRUE(b->selfSkinChange("item_plain_style"));
    EXPECT_EQ(highlighted, b->backgroundImageForState(Highlighted));
    EXPECT_EQ(firstPixel(ZVDialerResourceManager::getImage("c@2x.png")),
              firstPixel(b->backgroundImageForState(Normal)));
    // An unknown style still returns true, so the return value cannot be used to find out whether
    // a style exists.
    EXPECT_TRUE(b->selfSkinChange("no_such_style"));
    EXPECT_EQ(highlighted, b->backgroundImageForState(Highlighted));
}

TEST_F(SkinnedButtonTest, ZVLabelUIButtonLaysOutPictureAndText) {
    auto b = std::make_shared<ZVLabelUIButton>(Rect{0, 0, 100, 44});
    b->setCustomImageSize({20, 20});
    auto square = platform::Image::blank(40, 40, 2);
    b->resetButtonWithTitileWithModel(square, "Make", 4);
    // The icon is centred vertically, (44 - 20) / 2 = 12, and the label starts where the icon
    // ends, at x = 20, taking the remaining 80 points.
    EXPECT_EQ((Rect{0, 12, 20, 20}), b->iconImageView()->frame());
    EXPECT_EQ((Rect{20, 0, 80, 44}), b->iconString()->frame());
    EXPECT_EQ("Make", b->iconString()->text());

    // A picture wider than high is centred by its height.
    b->setCustomImageSize({30, 10});
    // With a 10-point height the icon's top is (44 - 10) / 2 = 17. The custom size decides the
    // frame, not the 20 x 20 points of the square picture.
    b->resetButtonWithTitileWithModel(square, "Make", 4);
    EXPECT_EQ((Rect{0, 17, 30, 10}), b->iconImageView()->frame());
    // Without a picture the label takes the whole button.
    b->resetButtonWithTitileWithModel(nullptr, "Text", 4);
    EXPECT_EQ((Rect{0, 0, 100, 44}), b->iconString()->frame());

    auto wide = platform::Image::blank(60, 20, 2);  // 30 x 10 points
    // With 0 as the last argument the text takes the whole button and the image view holds no
    // image, yet the image view still gets a frame.
    b->resetButtonWithTitileWithModel(wide, "Only text", 0);
    EXPECT_EQ(nullptr, b->iconImageView()->image());
    EXPECT_EQ((Rect{0, 17, 30, 10}), b->iconImageView()->frame());
    EXPECT_EQ((Rect{0, 0, 100, 44}), b->iconString()->frame());
}

TEST_F(SkinnedButtonTest, ScrollViewButtonHighlightFollowsTheFingerAndTheScrollNotice) {
    auto b = std::make_shared<ScrollViewButton>(Rect{0, 200, 320, 50});
    auto gray = platform::Color::grayColor();
    b->setHighlightColor(gray);
    window->addSubview(b);
    auto clear = platform::Color::clearColor();

    int id = EventInjector::touchDown({100, 225});
    EXPECT_EQ(gray, b->backgroundColor());
    // The button's top edge is at y = 200. A finger 40 points above it keeps the highlight and one
    // 60 points above loses it, so the tolerance lies between those distances.
    EventInjector::touchMove(id, {100, 200 - 40});
    EXPECT_EQ(gray, b->backgroundColor());
    EventInjector::touchMove(id, {100, 200 - 60});
    EXPECT_EQ(clear, b->backgroundColor());
    // Coming back inside during the same touch restores the highlight, which then survives the
    // release.
    EventInjector::touchMove(id, {100, 225});
    EventInjector::touchUp(id);
    EXPECT_EQ(gray, b->backgroundColor());  // kept until the owner clears it
    b->clearHighlightState();
    // The colour is checked after the clock has moved by the full clear duration, because clearing
    // is timed.
    EventInjector::advanceClock(ScrollViewButton::kClearDuration);
    EXPECT_EQ(clear, b->backgroundColor());

    platform::NotificationCenter::defaultCenter().post(
        N_SCROLL_ENABLE, nullptr, platform::Value(platform::Value::Dictionary{{KEY_SCROLL, false}}));
    EXPECT_FALSE(b->beginEnabled());
    // While scrolling is switched off by the notice, a touch down alone does not highlight. The
    // first move does, even by a single point.
    id = EventInjector::touchDown({100, 225});
    EXPECT_EQ(clear, b->backgroundColor());
    EventInjector::touchMove(id, {101, 226});
    EXPECT_EQ(gray, b->backgroundColor());
    EventInjector::touchUp(id);
    platform::NotificationCenter::defaultCenter().post(
        N_SCROLL_ENABLE, nullptr, platform::Value(platform::Value::Dictionary{{KEY_SCROLL, true}}));
    EXPECT_TRUE(b->beginEnabled());
}

TEST_F(SkinnedButtonTest, HeaderTitleColourAndDoneColourComeFromTheSkin) {
    auto b = std::make_shared<DefaultTitleHeaderButton>(Rect{0, 0, 60, 45});
    // Red is set by hand first, so a style without the expected key can be seen to leave the title
    // colour alone.
    b->setTitleColor(platform::Color::redColor(), Normal);
    EXPECT_TRUE(b->selfSkinChange("item_style"));  // no "textColor_color"
    EXPECT_EQ(platform::Color::redColor(), b->titleColorForState(Normal));
    // The style's value is itself a name, "title_color", which resolves to 0x0000FF. This covers
    // the lookup through two steps.
    EXPECT_TRUE(b->selfSkinChange("title_style"));
    expectColor(*b->titleColorForState(Normal), 0, 0, 1, 1);

    expectColor(DoneButton::textColor(), 0, 1, 0, 1);
    // Replaces the default skin with one that has no styles. The manager must be reset afterwards
    // to read it, and the Done colour then falls back to clear.
    writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, {}, {}, {});
    ZVDialerResourceManager::resetSharedManager();
    EXPECT_EQ(platform::Color::clearColor(), DoneButton::textColor());
}

}  // namespace
