/*
 * Checks the geometry and the input limits of the text field bar and the top section view against
 * frames worked out by hand. The bar tests put each bar into a 320 × 568 scroll view that serves
 * as its host, then drive it with injected typing and control events; the host's frame and scroll
 * flag show how it gives way to the keyboard. The top section test builds a view after each change
 * of the simulated screen.
 */
#include <string>

#include "SettingsFixture.h"
#include "app/settings/ui/freecall/VoipInputTextFieldBar.h"
#include "app/settings/ui/freecall/VoipTopSectionView.h"
#include "app/calling/ui/views/VoipTopSectionBottomView.h"
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace {

struct Recorder : VoipInputTextFieldBarDelegate {
    void onButtonAction() override { ++taps; }
    int taps = 0;
};

class InputBarTest : public SettingsPageTest {
protected:
    // The content decides the button: a string or an image gives one, another type such as an int
    // gives none. Each call replaces `host`, so the member belongs to the newest bar.
    std::shared_ptr<VoipInputTextFieldBar> makeBar(const std::any& content) {
        host = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, 320, 568});
        host->setContentSize({320, 568});
        window->addSubview(host);
        auto bar = VoipInputTextFieldBar::initWithFrameAndLeftIconAndPlaceHolderAndID(
            {0, 380, 320, 56}, platform::Image::blank(52, 26, 2), "code", content);
        bar->setHostView(host);
        bar->setMoveY(400);
        host->addSubview(bar);
        return bar;
    }
    // Hides the base fixture's `host`, the loopback server. Here the name means the scroll view,
    // while the base's SetUp and TearDown still work on the server.
    std::shared_ptr<platform::ScrollView> host;
};

TEST_F(InputBarTest, TheButtonFollowsItsContentAndHandsTapsToTheDelegate) {
    EXPECT_EQ((platform::Rect{0, 0, 108, 56}), makeBar(std::string("发送"))->getTextFieldButton()->frame());
    EXPECT_EQ((platform::Rect{0, 0, 72, 56}),
              makeBar(platform::Image::blank(72, 56, 2))->getTextFieldButton()->frame());
    auto plain = makeBar(42);
    EXPECT_EQ(nullptr, plain->getTextFieldButton());
    plain->onButtonAction();  // no button, no delegate: nothing

    auto bar = makeBar(std::string("发送"));
    auto recorder = std::make_shared<Recorder>();
    bar->setDelegate(recorder);
    bar->getTextFieldButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside, nullptr);
    EXPECT_EQ(1, recorder->taps);
}

TEST_F(InputBarTest, FourteenCharactersAtMostAndTheHostRisesAboveTheKeyboard) {
    auto bar = makeBar(std::string("发送"));
    ASSERT_TRUE(bar->getTextField()->becomeFirstResponder());
    platform::EventInjector::typeText("12345678901234");
    platform::EventInjector::typeText("5");  // a 15th is refused
    EXPECT_EQ("12345678901234", bar->getTextField()->text());
    bar->getTextField()->setText("");
    // Thirteen digits and an emoji of two UTF-16 units make 15. A cut at 14 would split the pair,
    // so the whole emoji is dropped and 13 digits stay.
    bar->getTextField()->insertText("1234567890123😀");  // a paste: never half a character
    EXPECT_EQ("1234567890123", bar->getTextField()->text());

    // 216 > 568 − 400: the host moves up to y = 568 − 400 − 216 in step with the keyboard.
    EXPECT_DOUBLE_EQ(-48, host->frame().origin.y);
    EXPECT_FALSE(host->isScrollEnabled());
    bar->getTextField()->resignFirstResponder();
    advance(0.3);
    EXPECT_DOUBLE_EQ(0, host->frame().origin.y);
    EXPECT_TRUE(host->isScrollEnabled());
}

TEST_F(InputBarTest, TopSectionCentresItsCirclesAndStripOnTheScreenWidth) {
    platform::Device::setScreen({375, 667, 2});
    auto view = VoipTopSectionView::initWithFrameAndBgColor({0, 0, 375, 300}, platform::Color::whiteColor());
    // Centred: (375 − 230) / 2 = 72.5 for the circles and (375 − 270) / 2 = 52.5 for the strip.
    EXPECT_EQ((platform::Rect{72.5, 45, 230, 230}), view->getMiddleView()->frame());
    EXPECT_EQ((platform::Rect{52.5, 262, 270, 28}), view->bottomView()->frame());
    platform::Device::setScreen({320, 568, 2});
    auto narrow = VoipTopSectionView::initWithFrameAndBgColor({0, 0, 320, 300}, platform::Color::whiteColor());
    EXPECT_EQ(196, narrow->getMiddleView()->frame().size.width);
}

}  // namespace
