// The dialled-number field, and the whole dial pad rendered for reviewers.
#include "app/callerid/CallerIDInfoModel.h"
#include "app/dialer/ui/CallAndDeleteBar.h"
#include "app/dialer/ui/PhoneNumberInputView.h"
#include "app/dialer/ui/PhonePadPressView.h"
#include "app/dialer/ui/tests/PadFixture.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/foundation/Files.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/Pasteboard.h"

using platform::EventInjector;

namespace {

// Counts the paste requests that reach the field's delegate, so a test can tell a tap that just
// opens or closes the menu (0) from a tap on Paste (1).
struct PastePage : PhoneNumberInputViewDelegate {
    void pasteClickedInView(PhoneNumberInputView&) override { ++pastes; }
    int pastes = 0;
};

// Puts a number field into PadTest's window. The base SetUp runs first because it creates the
// window the field is added to, and the base TearDown runs last, after the field has been let go.
class FieldTest : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        field_ = PhoneNumberInputView::initWithFrame({0, 20, 320, 45});
        window_->addSubview(field_);
        field_->setDelegate(page_);
    }
    void TearDown() override {
        // The edit menu is one shared object that outlives the fixture, so a menu left open here
        // would still be visible to the next test.
        platform::EditMenu::shared().setMenuVisible(false);
        field_.reset();
        PadTest::TearDown();
    }
    // The page's way: the model's input first, then the field.
    void type(const std::string& input) {
        model_->setInputNumber(input);
        field_->setInputStr(input);
    }
    // Takes the number from the model at the moment of the call, so type() has to come first; an
    // identity made earlier would belong to the earlier input.
    std::shared_ptr<CallerIDInfoModel> identity(const std::string& name, const std::string& type = "") {
        auto info = std::make_shared<CallerIDInfoModel>();
        info->number = model_->input_number();
        info->name = name;
        info->callerType = type;
        return info;
    }

    std::shared_ptr<PhoneNumberInputView> field_;
    std::shared_ptr<PastePage> page_ = std::make_shared<PastePage>();
};

TEST_F(FieldTest, TheSecondLineJoinsIdentityAndAttribution) {
    type("02012345678");
    const std::string attr = model_->number_attr().value_or("");
    // Stops the test here, since with an empty attribution the joined strings below would say
    // nothing about how two parts are put together.
    ASSERT_FALSE(attr.empty());
    EXPECT_EQ(attr, field_->attributionText());

    model_->setCaller_id_info(identity("Pizza Shop"));
    field_->redrawAttr();
    EXPECT_EQ("Pizza Shop  " + attr, field_->attributionText());

    const std::string type0 = CallerIDInfoModel::knownCallerTypes().front();
    model_->setCaller_id_info(identity("", type0));
    field_->redrawAttr();
    // With an empty name the localized tag of the caller type takes the name's place, followed by
    // the same two spaces.
    EXPECT_EQ(identity("", type0)->localizedTag() + "  " + attr, field_->attributionText());

    // An identity held for another input than the field's is not shown.
    model_->setCaller_id_info(identity("Pizza Shop"));
    // Changes the field alone: the model and the identity stay at 02012345678 while the field
    // holds the ten digits 0201234567, so the name goes and the attribution stands by itself.
    field_->setInputStr("0201234567");
    EXPECT_EQ(attr, field_->attributionText());

    type("12");
    // "12" has no attribution and no identity, so the line is wholly empty, without a stray
    // separator.
    EXPECT_EQ("", field_->attributionText());
}

TEST_F(FieldTest, LengthsAndFontSizes) {
    // Spaces count towards the length: this text has 11 characters and keeps size 24, while one
    // more digit makes 12 and drops it to 20.
    EXPECT_EQ(24, PhoneNumberInputView::fontSizeForText("138 0013 80"));
    EXPECT_EQ(20, PhoneNumberInputView::fontSizeForText("138 0013 800"));
    // These characters take 33 bytes in UTF-8, so a size chosen by byte count would give 20 here.
    EXPECT_EQ(24, PhoneNumberInputView::fontSizeForText("中中中中中中中中中中中"));  // 11 UTF-16 units

    type("10086");
    // 101 characters are refused as a whole, not cut to fit: the field keeps "10086" and one alert
    // appears. 100 is the longest input shown to be accepted.
    field_->setInputStr(std::string(101, '1'));
    EXPECT_EQ("10086", field_->inputStr());
    EXPECT_EQ(1u, alertCount());
    field_->setInputStr(std::string(100, '1'));
    EXPECT_EQ(std::string(100, '1'), field_->inputStr());
}

TEST_F(FieldTest, ATapOpensCopyAndPasteAndASecondTapClosesIt) {
    type("10086");
    auto& menu = platform::EditMenu::shared();
    EventInjector::tap(centre(*field_));
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ((std::vector<std::string>{"Copy", "Paste"}), menu.visibleTitles());
    // The same tap toggles the menu. Closing it must also give up first responder and must not
    // count as a paste.
    EventInjector::tap(centre(*field_));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(field_->isFirstResponder());
    EXPECT_EQ(0, page_->pastes);

    // A known old value shows that Copy really writes to the pasteboard.
    platform::Pasteboard::general().setString("old");
    EventInjector::tap(centre(*field_));
    ASSERT_TRUE(menu.tapItem("Copy"));
    EXPECT_EQ("10086", platform::Pasteboard::general().string().value_or(""));
    // Relies on Copy having closed the menu, because a tap on an open menu would close it instead.
    EventInjector::tap(centre(*field_));
    ASSERT_TRUE(menu.tapItem("Paste"));
    EXPECT_EQ(1, page_->pastes);
    EXPECT_FALSE(field_->isFirstResponder());
}

// Writes the T9 and QWERTY pads with the field and the bar to PNG files for reviewers
// (in $DIALER_RENDER_DIR when set, else the test's device folder) and checks that the
// pictures show the skin: the call key's green and the pressed glow.
TEST_F(FieldTest, RendersBothPadsWithTheFieldAndTheBar) {
    const char* dir = std::getenv("DIALER_RENDER_DIR");
    const std::string folder = dir ? dir : home_;
    // On white the red, green and blue parts are equal, so a picture lacking the call key or the
    // glow fails the strict comparisons below.
    window_->setBackgroundColor(platform::Color::whiteColor());
    WithSkin::setSkinStyleWithHostForStyle(*field_, field_, "PhoneNumberInputView_style");
    type("1380013800");
    auto bar = CallAndDeleteBar::initCallAndDeleteBarWithFrame({0, 518, 320, 50});
    window_->addSubview(bar);
    // Shown by hand, so the picture does not depend on the bar having seen a number that was typed
    // before it was created.
    bar->setHidden(false);
    for (int type : {KeypadView::T9, KeypadView::Qwerty}) {
        auto pad = KeypadView::initWithFrameAndKeyPadTypeAndDelegate({0, 288, 320, 230}, type, owner_);
        window_->addSubview(pad);
        // A finger on "5" (T9) or "G" (QWERTY), caught halfway through the glow.
        int finger = EventInjector::touchDown(centre(*key(pad, type == KeypadView::T9 ? "5" : "G")));
        // 0.2 s is ten steps of 0.02 s, the middle of the twenty-step glow, where its sine reaches
        // 1.
        EventInjector::advanceClock(0.2);
        const std::string path = folder + (type == KeypadView::T9 ? "/dialpad_t9.png" : "/dialpad_qwerty.png");
        ASSERT_TRUE(EventInjector::screenshot(path)) << path;
        auto shot = platform::Image::imageWithContentsOfFile(path);
        ASSERT_NE(nullptr, shot);
        // Turns points into pixels: a shot 640 pixels wide gives 2, so the point {160, 543} is
        // read at pixel (320, 1086).
        const double scale = shot->pixelWidth() / 320.0;
        auto at = [&](platform::Point p) {
            return shot->pixelAt(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale));
        };
        const uint32_t green = at({160, 543});  // middle of the call key
        // The pixel holds red in bits 16 to 23, green in bits 8 to 15 and blue in the lowest
        // eight.
        EXPECT_GT((green >> 8) & 0xFF, (green >> 16) & 0xFF) << std::hex << green;
        // Must be read while the glow plays, since the press view drops its key once the glow ends
        // with the finger up.
        const auto glow = centre(*pad->pressView()->pressKey());
        const uint32_t lit = at({glow.x - 14, glow.y});  // inside the disc, beside the text
        EXPECT_GT(lit & 0xFF, (lit >> 16) & 0xFF) << std::hex << lit;
        EventInjector::touchUp(finger);
        // Longer than the 0.4 s of a whole glow, so its timer has stopped before the pad is
        // removed.
        EventInjector::advanceClock(0.5);
        pad->removeFromSuperview();
    }
}

}  // namespace
