/*
 * Checks the contact row with injected touches and a clock moved by hand, together with the two
 * small face views. The fixture writes a skin with known colours and opens a window; makeRow then
 * puts a row in it whose data is the number 7. The row reports swipes and taps to a
 * RecordingStrategy, and the tests compare its lists with what they expect. Settings, screen size
 * and system version are shared state, so each test sets them before building the row they affect.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <vector>

#include "app/callerid/ui/CallerTypeSticker.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/calllog/ui/BaseContactCell.h"
#include "app/calllog/ui/CallStatusFaceView.h"
#include "app/calllog/ui/FaceSticker.h"
#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Color;
using platform::EventInjector;
using platform::Point;
using platform::Rect;

namespace {

// The image is taken before end(), while the context drawn into is still the current one. At scale
// 1, the default size gives 20 by 20 pixels.
std::shared_ptr<platform::Image> solidImage(Color c, double size = 20) {
    platform::ImageContext::begin({size, size}, false, 1);
    platform::GraphicsContext::current()->setFillColor(c);
    platform::GraphicsContext::current()->fillRect({0, 0, size, size});
    auto img = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return img;
}

// Gives the row a pan recogniser and records what the row asks of it.
class RecordingStrategy : public ContactsCellStrategyDelegate {
public:
    // Two separate image objects, so that a test can tell the lit icon from the normal one by
    // comparing pointers.
    std::shared_ptr<platform::Image> normal = solidImage(Color::whiteColor());
    std::shared_ptr<platform::Image> lit = solidImage(Color::redColor());
    struct Pan {
        int data;
        int type;
        bool operator==(const Pan&) const = default;
    };
    // Both lists grow for as long as the strategy lives; a test that swipes twice on one row sees
    // both entries, in order.
    std::vector<Pan> pans;
    std::vector<int> clicks;

    std::shared_ptr<platform::Image> imageForMove(int, bool isNormalImage) override {
        return isNormalImage ? normal : lit;
    }
    // The cast throws std::bad_any_cast unless the row's data holds exactly an int, so rows under
    // test must be given int data.
    void onClick(const std::any& data) override { clicks.push_back(std::any_cast<int>(data)); }
    void onPanClick(const std::any& data, int type) override { pans.push_back({std::any_cast<int>(data), type}); }
    void createPanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell, PanAction action) override {
        auto pan = std::make_shared<platform::PanGestureRecognizer>(action);
        // The row itself becomes the recogniser's delegate, which gives it a say in whether a pan
        // may begin. The cast yields null for a cell that does not implement the delegate
        // interface.
        pan->setDelegate(std::dynamic_pointer_cast<platform::GestureRecognizerDelegate>(cell));
        cell->addGestureRecognizer(pan);
    }
    void removePanGestureFor(const std::shared_ptr<platform::TableViewCell>& cell) override {
        // Takes the front one until none is left, instead of iterating over a list that shrinks
        // meanwhile. It removes every recogniser on the cell, not just the pan.
        while (!cell->gestureRecognizers().empty())
            cell->removeGestureRecognizer(cell->gestureRecognizers().front().get());
    }
};

// The same grey as common_swipe_default_color in the fixture's skin: 0x80 is 128.
const Color kDefaultStrip = Color::rgba(128 / 255.0, 128 / 255.0, 128 / 255.0, 1);

// Skin colours are read from text through floats.
::testing::AssertionResult sameColor(const std::optional<Color>& a, const Color& b) {
    // The tolerance of 0.001 absorbs float rounding but is below one 8-bit colour step, 1/255 or
    // about 0.0039, so neighbouring colours still differ. An empty optional counts as a mismatch.
    if (a && std::fabs(a->red - b.red) < 1e-3 && std::fabs(a->green - b.green) < 1e-3 &&
        std::fabs(a->blue - b.blue) < 1e-3 && std::fabs(a->alpha - b.alpha) < 1e-3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour differs";
}

class ContactCellTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The swipe colours are all different, so the strip's colour tells which one was chosen:
        // grey for default, green for call, blue for message. The package is written before the
        // shared resource manager is reset below.
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue,
                     {{"defaultCellBackground_color", "0xFFFFFF"},
                      {"common_swipe_default_color", "0x808080"},
                      {"common_swipe_call_color", "0x00FF00"},
                      {"common_swipe_sms_color", "0x0000FF"},
                      {"defaultCellSelected_color", "0xFFFF00"},
                      {"person_default_image_0_color", "0x2196F3"},
                      {"row_style", Dict{{"nameLabel_textColor", "0x000000"},
                                         {"nameLabel_highlightColor", "0xFF0000"},
                                         {"numberLabel_textColor", "0x0000FF"},
                                         {"numberLabel_highlightColor", "0x00FF00"}}}},
                     {}, {});
        ZVDialerResourceManager::resetSharedManager();
        AppSettingsModel::resetForTesting();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Ten seconds let running animations end while the row and its window still exist.
        EventInjector::advanceClock(10);
        cell.reset();
        window.reset();
        AppSettingsModel::resetForTesting();
        SkinTest::TearDown();
    }

    // A row at y 100 that may act, with its pan recogniser.
    void makeRow(bool mayAct = true) {
        cell = BaseContactCell::initWithStyle(platform::TableViewCellStyle::Default, "contact");
        cell->setFrame({0, 100, 320, 56});
        cell->contentView()->setFrame({0, 0, 320, 56});
        window->addSubview(cell);
        cell->setCurrentData(7);
        // A new strategy for each row, so its lists start empty even when a test calls makeRow in
        // a loop.
        strategy = std::make_shared<RecordingStrategy>();
        cell->setActionStrategy(strategy);
        // The block reads the flag when it is called, so a test can change the answer after the
        // row is built. Without mayAct the row has no block at all, which is a different case from
        // a block that says no.
        if (mayAct) cell->setIsExcuteAction([this] { return allowed; });
        // Comes last, when the row already has the strategy that supplies its pan recogniser.
        cell->openSlideItem();
    }

    // A finger put down on the row and moved by each dx in turn (dy for a vertical move).
    int down() { return EventInjector::touchDown({160, 128}); }
    // Offsets count from the touch-down point, not from the previous move: a drag of {20, 40,
    // -100} visits x 180, 200 and 60. The start (160, 128) is the middle of the row, since 100 +
    // 56 / 2 is 128.
    void moveTo(int id, double dx, double dy = 0) { EventInjector::touchMove(id, {160 + dx, 128 + dy}); }
    void drag(std::initializer_list<double> dxs) {
        int id = down();
        for (double dx : dxs) moveTo(id, dx);
        EventInjector::touchUp(id);
    }
    // Empty when there is no strip, which sameColor reports as a failure.
    std::optional<Color> stripColor() const {
        return cell->stripView() ? cell->stripView()->backgroundColor() : std::nullopt;
    }
    // Null both when there is no icon and when no animation is stored under the key. Tests fetch
    // it again after a move instead of keeping the pointer.
    const platform::LayerAnimation* iconGroup() const {
        return cell->iconView() ? cell->iconView()->animationForKey(BaseContactCell::kIconAnimationKey) : nullptr;
    }
    // Does not accept null; callers assert the group first.
    bool groupTurns(const platform::LayerAnimation* g) const {
        for (const auto& m : g->animations)
            if (m.keyPath == "transform.rotation.z") return true;
        return false;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<BaseContactCell> cell;
    std::shared_ptr<RecordingStrategy> strategy;
    bool allowed = true;
};

}  // namespace

// Covers the edge value 70 from both sides. While the finger moves, 70 changes nothing, so the
// state there depends on the way it was reached: armed when coming back from 80, unarmed when
// coming up from 20.
TEST_F(ContactCellTest, ExactlySeventyNeitherArmsNorDisarmsWhileMovingButReleaseActs) {
    AppSettingsModel::appSettings()->setListSwipeRight(0);
    AppSettingsModel::appSettings()->setListSwipeLeft(1);
    makeRow();

    // Armed at 80, then held at exactly 70: still armed.
    int id = down();
    moveTo(id, 20);
    ASSERT_TRUE(cell->stripView());
    EXPECT_TRUE(sameColor(stripColor(), kDefaultStrip));
    moveTo(id, 80);
    EXPECT_EQ(cell->orientation(), BaseContactCell::kOrientationRight);
    EXPECT_TRUE(cell->isStartAnimation());
    EXPECT_TRUE(sameColor(stripColor(), Color::greenColor()));
    EXPECT_EQ(cell->iconView()->frame().origin.x, 0);  // icon on the left for a right swipe
    moveTo(id, 70);
    EXPECT_TRUE(cell->isStartAnimation());
    EXPECT_TRUE(sameColor(stripColor(), Color::greenColor()));
    EXPECT_EQ(cell->userContentView()->frame().origin.x, 70);
    EventInjector::touchUp(id);
    EXPECT_FALSE(cell->stripView());
    EXPECT_EQ(cell->userContentView()->frame(), (Rect{0, 0, 320, 56}));
    // The 7 is the row's data and the 2 is the type reported for a right swipe; a left swipe
    // reports 1.
    EXPECT_EQ(strategy->pans, (std::vector<RecordingStrategy::Pan>{{7, 2}}));

    // Moving up to exactly 70 does not arm; releasing there still acts. Left uses the message colour.
    id = down();
    moveTo(id, -20);
    moveTo(id, -70);
    EXPECT_FALSE(cell->isStartAnimation());
    EXPECT_TRUE(sameColor(stripColor(), kDefaultStrip));
    EXPECT_EQ(cell->iconView()->frame().origin.x, 320 - 20);  // icon on the right
    moveTo(id, -90);
    EXPECT_TRUE(sameColor(stripColor(), Color::blueColor()));
    moveTo(id, -70);
    EventInjector::touchUp(id);
    // The list was not cleared in between, so the right swipe's entry still stands first.
    EXPECT_EQ(strategy->pans, (std::vector<RecordingStrategy::Pan>{{7, 2}, {7, 1}}));
}

// Turning back past the start does not change a swipe's side: after a first move of +20, going to
// -100 leaves the orientation at right.
TEST_F(ContactCellTest, FirstMoveDecidesTheDirection) {
    makeRow();
    drag({20, 40, -100});
    EXPECT_EQ(cell->orientation(), BaseContactCell::kOrientationRight);
    drag({20, 69});  // released short of the edge
    // Holds for both drags: the first ended at -100, against its own direction, and the second one
    // point short of 70.
    EXPECT_TRUE(strategy->pans.empty());
}

TEST_F(ContactCellTest, NoSwipeWithoutPermissionOrWhenVertical) {
    struct Case {
        const char* what;
        bool hasBlock;
        bool answer;
        double dx, dy;
    };
    for (const Case& c : {Case{"vertical", true, true, 10, 40}, Case{"block says no", true, false, 100, 0},
                          Case{"no block", false, true, 100, 0}}) {
        SCOPED_TRACE(c.what);
        makeRow(c.hasBlock);
        allowed = c.answer;
        int id = down();
        // Half the way first, so the very first move already has the slope of the case: (5, 20)
        // for the vertical one.
        moveTo(id, c.dx / 2, c.dy / 2);
        moveTo(id, c.dx, c.dy);
        EXPECT_FALSE(cell->stripView());
        EXPECT_EQ(cell->userContentView()->frame().origin.x, 0);
        EventInjector::touchUp(id);
        EXPECT_TRUE(strategy->pans.empty());
        cell->onClick();  // a tap acts only when the block says yes
        // The vertical case does expect a click, because its block says yes; only the swipe was
        // refused there.
        EXPECT_EQ(strategy->clicks.size(), c.hasBlock && c.answer ? 1u : 0u);
        // The window would otherwise keep the old row at the same place as the next one.
        cell->removeFromSuperview();
    }
    // The last row of the loop had no block. Giving it one now is enough to make the same row
    // answer a tap.
    allowed = true;
    cell->setIsExcuteAction([this] { return allowed; });
    cell->onClick();
    EXPECT_EQ(strategy->clicks, std::vector<int>{7});
    cell->closeSlideItem();
    EXPECT_TRUE(cell->gestureRecognizers().empty());
}

// With settings 2 and 3 the strip stays grey and the icon only changes its image, without a turn.
// The release still reports type 2, so the type follows the side of the swipe and not the setting.
TEST_F(ContactCellTest, OtherSwipeSettingsKeepTheStripAndDoNotTurnButLightAndAct) {
    for (int setting : {2, 3}) {
        SCOPED_TRACE(setting);
        AppSettingsModel::appSettings()->setListSwipeRight(setting);
        makeRow();
        int id = down();
        moveTo(id, 20);
        moveTo(id, 100);
        EXPECT_TRUE(sameColor(stripColor(), kDefaultStrip));
        auto* group = iconGroup();
        ASSERT_TRUE(group);
        EXPECT_FALSE(groupTurns(group));
        ASSERT_EQ(group->animations.size(), 1u);
        EXPECT_EQ(group->animations[0].keyPath, "contents");
        EXPECT_EQ(group->animations[0].toContents, strategy->lit);
        EventInjector::touchUp(id);
        EXPECT_EQ(strategy->pans, (std::vector<RecordingStrategy::Pan>{{7, 2}}));
        cell->removeFromSuperview();
    }
}

TEST_F(ContactCellTest, ArmingTwicePlaysOnceAndDisarmingUnarmedPlaysNothing) {
    AppSettingsModel::appSettings()->setListSwipeRight(0);
    makeRow();
    int id = down();
    moveTo(id, 20);
    moveTo(id, 50);
    EXPECT_FALSE(iconGroup());  // disarming without arming plays nothing
    moveTo(id, 80);
    auto* group = iconGroup();
    ASSERT_TRUE(group);
    EXPECT_TRUE(groupTurns(group));
    // -3π/4 is a turn of 135 degrees; disarming later runs from the same angle back to 0.
    EXPECT_NEAR(group->animations[0].toValue, -3 * M_PI / 4, 1e-9);
    double began = group->beginTime;
    // Moves the clock so that an animation started again at 90 would have a different beginTime.
    EventInjector::advanceClock(0.1);
    moveTo(id, 90);
    EXPECT_EQ(iconGroup()->beginTime, began);
    // Leaves time for the arming animation to end, so the group read next belongs to the
    // disarming.
    EventInjector::advanceClock(2);
    moveTo(id, 40);  // disarm: the icon turns back and goes out
    EXPECT_FALSE(cell->isStartAnimation());
    EXPECT_EQ(iconGroup()->animations.size(), 2u);
    EXPECT_NEAR(iconGroup()->animations[0].fromValue, -3 * M_PI / 4, 1e-9);
    EXPECT_EQ(iconGroup()->animations[0].toValue, 0);
    EXPECT_TRUE(sameColor(stripColor(), kDefaultStrip));
    EventInjector::touchUp(id);
    EXPECT_TRUE(strategy->pans.empty());
}

TEST_F(ContactCellTest, FaceColumnFollowsTheScreenHeightAndNameTheVersion) {
    struct Case {
        double height;
        double faceX;
    };
    for (const Case& c : {Case{480, 9}, Case{667, 11}, Case{736, 13}}) {
        SCOPED_TRACE(c.height);
        platform::Device::setScreen({320, c.height, 2});
        auto row = BaseContactCell::initWithStyle(platform::TableViewCellStyle::Default, "r");
        EXPECT_EQ(row->faceSticker()->frame(), (Rect{c.faceX, 8, 40, 40}));
        EXPECT_EQ(row->partBottomLine()->frame().origin.x, c.faceX);
        // The line's right end stays at 296 for each height: x 9 gives width 287, x 11 gives 285
        // and x 13 gives 283.
        EXPECT_EQ(row->partBottomLine()->frame().size.width, 320 - 24 - c.faceX);
    }
    for (auto [version, y] : {std::pair{"7.1", 9.0}, std::pair{"8.4", 12.0}}) {
        platform::Device::setSystemVersion(version);
        auto row = BaseContactCell::initWithStyle(platform::TableViewCellStyle::Default, "r");
        EXPECT_EQ(row->nameLabel()->frame().origin.y, y) << version;
        const double h = row->numberLabel()->frame().size.height;
        // Whatever the label's height h is, its bottom edge lands at 48 on 7.1 and at 50 on 8.4,
        // because 56 - (h - 4 + 10) is 50 - h.
        EXPECT_EQ(row->numberLabel()->frame().origin.y, 56 - (y == 9 ? h + 8 : h - 4 + 10)) << version;
    }
}

TEST_F(ContactCellTest, HighlightsFollowTheFlagsAndARefillReplacesEverything) {
    makeRow();
    // Brings in the row_style colours first: names black with red highlights, numbers blue with
    // green ones.
    EXPECT_TRUE(cell->selfSkinChange("row_style"));
    // Flattens a label into pairs of text and colour, one for each drawn piece, so that splitting
    // and colouring are checked in one comparison.
    auto texts = [](const ZVRichLabel& label) {
        std::vector<std::pair<std::string, Color>> out;
        for (const auto& e : label.elements()) {
            auto t = std::dynamic_pointer_cast<ZVDrawRichText>(e);
            out.push_back({t->str().value_or(""), t->textColor().value_or(Color::clearColor())});
        }
        return out;
    };
    // Both ranges are given, but the highlight flags are not set yet, so each text stays in one
    // piece with its plain colour.
    cell->refreshCellView("13800138000", {0, 3}, "Li Lei", {0, 2});
    EXPECT_EQ(texts(*cell->numberLabel()),
              (std::vector<std::pair<std::string, Color>>{{"13800138000", Color::blueColor()}}));
    EXPECT_EQ(texts(*cell->nameLabel()), (std::vector<std::pair<std::string, Color>>{{"Li Lei", Color::blackColor()}}));

    cell->setIsHighlightedName(true);
    cell->setIsHighlightedNumber(true);
    auto face = solidImage(Color::greenColor());
    // Ranges are start and length: {0, 3} cuts "138" from the number, and {3, 3} cuts "Lei" from
    // "Li Lei", leaving "Li " with its space as a piece of its own.
    cell->refill(9, face, "Fraud", "13800138000", {0, 3}, "Li Lei", {3, 3});
    EXPECT_EQ(std::any_cast<int>(cell->currentData()), 9);
    EXPECT_EQ(cell->faceSticker()->headImageView()->image(), face);
    EXPECT_EQ(cell->faceSticker()->typeLabel()->text(), "Fraud");
    EXPECT_EQ(texts(*cell->numberLabel()), (std::vector<std::pair<std::string, Color>>{
                                               {"138", Color::greenColor()}, {"00138000", Color::blueColor()}}));
    EXPECT_EQ(texts(*cell->nameLabel()),
              (std::vector<std::pair<std::string, Color>>{{"Li ", Color::blackColor()}, {"Lei", Color::redColor()}}));
    // A refill without a type text must clear the earlier "Fraud", or a reused row would show the
    // mark of another contact.
    cell->refreshCellView(nullptr, "1", {0, 0}, "A", {});
    EXPECT_EQ(cell->faceSticker()->typeLabel()->text(), "");
    EXPECT_EQ(cell->markSticker()->dotLabel()->textColor(), Color::blueColor());
}

TEST_F(ContactCellTest, OperationPanelUnfoldsAndFolds) {
    makeRow();
    auto panel = cell->operView();
    EXPECT_TRUE(panel->isHidden());
    // The d entry of the transform is the vertical scale, so the folded panel is squeezed to a
    // hundredth of its height.
    EXPECT_NEAR(panel->transform().d, 0.01, 1e-12);
    panel->setHidden(false);
    cell->showAnimation();
    EventInjector::advanceClock(0.3);
    EXPECT_NEAR(panel->transform().d, 1, 1e-9);
    // The presentation value is what is on screen, so this also shows that the unfolding is over
    // within 0.3 seconds.
    EXPECT_NEAR(panel->presentationTransform().d, 1, 1e-9);
    // The panel hangs directly below the row, whose height is 56.
    EXPECT_EQ(panel->frame(), (Rect{0, 56, 320, 60}));
    cell->exitAnimation();
    EventInjector::advanceClock(0.3);
    EXPECT_NEAR(panel->transform().d, 0.01, 1e-12);

    // The full and the partial line replace each other: showing one hides the other.
    cell->showAllBottomLine();
    EXPECT_FALSE(cell->bottomLine()->isHidden());
    EXPECT_TRUE(cell->partBottomLine()->isHidden());
    cell->showPartOfBottomLine();
    EXPECT_TRUE(cell->bottomLine()->isHidden());
    EXPECT_FALSE(cell->partBottomLine()->isHidden());
    cell->hideBottomLine();
    EXPECT_TRUE(cell->partBottomLine()->isHidden());
    EXPECT_TRUE(cell->supportLongGestureMode());
}

TEST_F(ContactCellTest, FaceStickerGeometry) {
    auto face = FaceSticker::initFaceStickerForCell({9, 8, 40, 40});
    EXPECT_EQ(face->headImageView()->cornerRadius(), 20);
    EXPECT_TRUE(face->headImageView()->clipsToBounds());
    ASSERT_EQ(face->subviews().size(), 2u);
    // Index 1 is the mark, which lies above the picture at index 0.
    auto mark = std::dynamic_pointer_cast<CallerTypeSticker>(face->subviews()[1]);
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->frame(), (Rect{5, 23, 32, 13}));
    // The sticker hands out the mark's own views and not copies, so a text set through the sticker
    // appears in the mark.
    EXPECT_EQ(face->typeLabel(), mark->typeLabel());
    EXPECT_EQ(face->typeImageView(), mark->typeImageView());
    auto wide = FaceSticker::initFaceStickerForCell({0, 0, 80, 40});
    EXPECT_EQ(wide->headImageView()->cornerRadius(), 40);  // half the width: a rounded rectangle
}

TEST_F(ContactCellTest, CallStatusFaceKeepsItsPictureForNilOrWhenHidden) {
    auto view = CallStatusFaceView::initWithFrame({0, 0, 40, 40});
    auto avatar = view->face_image_view()->image();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(view->face_image_view()->cornerRadius(), 20);
    view->setFaceImage(nullptr);
    EXPECT_EQ(view->face_image_view()->image(), avatar);
    auto photo = solidImage(Color::redColor());
    view->face_image_view()->setHidden(true);
    view->setFaceImage(photo);
    EXPECT_EQ(view->face_image_view()->image(), avatar);
    view->face_image_view()->setHidden(false);
    // The photo has to be set again, because the one given while the picture was hidden was
    // dropped.
    view->setFaceImage(photo);
    EXPECT_EQ(view->face_image_view()->image(), photo);
    view->setDefaultFaceImage();
    // Compared with the photo and not with the first avatar, so the test does not depend on
    // getting the same default image object twice.
    EXPECT_NE(view->face_image_view()->image(), photo);
    EXPECT_TRUE(view->face_image_view()->image());
}
