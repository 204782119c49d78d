/*
 * Drives controls, buttons, pattern colours, table cells and the status bar style through their
 * public calls and compares the resulting state, frames or pixels with fixed values. Where touches
 * matter, the view is first added to the fixture's window and EventInjector then plays fingers at
 * window positions, so the events take the route from window to control to registered action. The
 * other cases work on views outside any window and ask for layout themselves before reading
 * frames. Pixel checks draw into an ImageContext, which has to be begun, read and ended in that
 * order.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

using ControlTest = UITest;

namespace {
// Takes its size in pixels and begins the context in points, so the bitmap has w by h pixels
// whatever the scale: 8 by 8 at scale 2 begins a context of 4 by 4 points. The image has to be
// fetched before end(), while the context is still the current one.
std::shared_ptr<Image> solidImage(int w, int h, Color c, double scale = 1) {
    ImageContext::begin({w / scale, h / scale}, false, scale);
    auto* ctx = GraphicsContext::current();
    ctx->setFillColor(c);
    ctx->fillRect({0, 0, w / scale, h / scale});
    auto img = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    return img;
}
}  // namespace

// Each action appends its own event code, so one vector records both which events were sent and
// their order. Events without an action here leave no trace in it.
TEST_F(ControlTest, TouchTrackingSendsEventsAndHighlights) {
    auto c = std::make_shared<Control>(Rect{100, 100, 50, 50});
    window->addSubview(c);
    std::vector<unsigned> seen;
    c->addAction([&](Control&, const Event*) { seen.push_back(ControlEvents::TouchDown); }, ControlEvents::TouchDown);
    c->addAction([&](Control&, const Event*) { seen.push_back(ControlEvents::TouchUpInside); },
                 ControlEvents::TouchUpInside);
    c->addAction([&](Control&, const Event*) { seen.push_back(ControlEvents::TouchUpOutside); },
                 ControlEvents::TouchUpOutside);
    c->addAction([&](Control&, const Event*) { seen.push_back(ControlEvents::TouchDragExit); },
                 ControlEvents::TouchDragExit);

    int id = EventInjector::touchDown({120, 120});
    EXPECT_TRUE(c->isHighlighted());
    EXPECT_TRUE(c->isTracking());
    // Equality rather than a bit test: no other state flag may be set during the press.
    EXPECT_EQ(ControlState::Highlighted, c->state());
    EventInjector::touchUp(id);
    EXPECT_FALSE(c->isHighlighted());
    EXPECT_EQ((std::vector<unsigned>{ControlEvents::TouchDown, ControlEvents::TouchUpInside}), seen);

    // Dragged far away: highlight goes, the lift is outside.
    seen.clear();
    id = EventInjector::touchDown({120, 120});
    // The control covers 100 to 150 on both axes, so this single move leaves it by a wide margin.
    // The finger stays down, and the control still follows it: the later lift is reported to it as
    // an outside one.
    EventInjector::touchMove(id, {300, 500});
    EXPECT_FALSE(c->isHighlighted());
    EventInjector::touchUp(id);
    EXPECT_EQ(
        (std::vector<unsigned>{ControlEvents::TouchDown, ControlEvents::TouchDragExit, ControlEvents::TouchUpOutside}),
        seen);

    // A disabled control sends nothing.
    seen.clear();
    c->setEnabled(false);
    EXPECT_EQ(ControlState::Disabled, c->state());
    // The same point that hit the control before, so the silence comes from the disabled state and
    // not from a miss.
    EventInjector::tap({120, 120});
    EXPECT_TRUE(seen.empty());
}

// A target is tied to its action by address for removal and by lifetime for delivery. The count
// stays at 1 after each of the two ways of losing the target.
TEST_F(ControlTest, TargetsAreNotKeptAliveAndCanBeRemoved) {
    auto c = std::make_shared<Control>(Rect{0, 0, 10, 10});
    auto target = std::make_shared<int>(0);
    int calls = 0;
    c->addTarget(
        target, [&](Control&, const Event*) { ++calls; }, ControlEvents::ValueChanged);
    c->sendActionsForControlEvents(ControlEvents::ValueChanged);
    EXPECT_EQ(1, calls);
    // Removal names the target by its raw pointer and the event it was registered for.
    c->removeTarget(target.get(), ControlEvents::ValueChanged);
    c->sendActionsForControlEvents(ControlEvents::ValueChanged);
    EXPECT_EQ(1, calls);
    c->addTarget(
        target, [&](Control&, const Event*) { ++calls; }, ControlEvents::ValueChanged);
    // This was the test's own strong reference. If the control held another, the int would live on
    // and the next send would raise the count to 2.
    target.reset();
    c->sendActionsForControlEvents(ControlEvents::ValueChanged);
    EXPECT_EQ(1, calls);
    // An entry whose target has died no longer counts towards the events the control reports,
    // although removeTarget was not called for it.
    EXPECT_EQ(0u, c->allControlEvents());
}

// Each look is set for some states only, and the gaps are the point: a state without its own value
// falls back, for instance to the Normal one.
TEST_F(ControlTest, ButtonLooksFollowStateWithFallbacks) {
    auto b = std::make_shared<Button>(Rect{0, 0, 100, 40});
    auto red = Color::redColor(), green = Color::greenColor(), blue = Color::blueColor();
    b->setTitle("Call", ControlState::Normal);
    b->setTitleColor(red, ControlState::Normal);
    b->setTitleColor(green, ControlState::Highlighted);
    b->setTitleColor(blue, ControlState::Selected);
    auto img = solidImage(4, 4, red), selImg = solidImage(4, 4, blue), dis = solidImage(4, 4, green);
    b->setBackgroundImage(img, ControlState::Normal);
    b->setBackgroundImage(dis, ControlState::Disabled);
    b->setImage(selImg, ControlState::Selected);

    EXPECT_EQ(red, b->currentTitleColor());
    EXPECT_EQ(img, b->currentBackgroundImage());
    // An image exists for Selected alone, and the fallback does not run the other way, from Normal
    // to Selected.
    EXPECT_EQ(nullptr, b->currentImage());
    b->setHighlighted(true);
    EXPECT_EQ(green, b->currentTitleColor());
    // The label takes the new colour as soon as the state changes, with no layout call in between.
    EXPECT_EQ(green, b->titleLabel()->textColor());
    b->setHighlighted(false);
    b->setSelected(true);
    EXPECT_EQ(blue, b->currentTitleColor());
    EXPECT_EQ(selImg, b->currentImage());
    EXPECT_FALSE(b->imageView()->isHidden());
    // Selected and highlighted with no look of its own: the selected look.
    b->setHighlighted(true);
    EXPECT_EQ(blue, b->currentTitleColor());
    // Both flags are cleared first, so that the lookups below are made for Disabled alone and not
    // for a combination.
    b->setSelected(false);
    b->setHighlighted(false);
    b->setEnabled(false);
    EXPECT_EQ(dis, b->currentBackgroundImage());
    // No title colour was set for Disabled, so the Normal red returns, while the background has a
    // Disabled image of its own.
    EXPECT_EQ(red, b->currentTitleColor());
    EXPECT_EQ(std::optional<std::string>("Call"), b->currentTitle());
    EXPECT_EQ("Call", b->titleLabel()->text());
    // The parts join the view tree.
    ASSERT_EQ(2u, b->subviews().size());
    // The label comes last and is therefore drawn over the image. The background image adds no
    // third subview.
    EXPECT_EQ(b->titleLabel(), b->subviews()[1]);
}

TEST_F(ControlTest, AnImageLargerThanItsButtonIsDrawnSmallerToFitAndASmallerOneKeepsItsSize) {
    struct Case {
        Size image;
        Rect expected;
    };
    // The image shrinks by the smaller of the two side ratios, never above 1, and is then centred.
    // For 116x58 the ratios are 0.5 and 1, so it becomes 58x29 with (58 - 29) / 2 = 14.5 above it.
    // For 40x40 the margin is (58 - 40) / 2 = 9.
    const Case cases[] = {
        {{65, 65}, {0, 0, 58, 58}},      // a round picture in a smaller round button stays whole
        {{116, 58}, {0, 14.5, 58, 29}},  // too wide: its shape is kept
        {{40, 40}, {9, 9, 40, 40}},      // smaller: its own size, centred
    };
    for (const Case& c : cases) {
        auto b = std::make_shared<Button>(Rect{0, 0, 58, 58});
        // The images are made at scale 1, so their pixel sizes equal the point sizes in the table.
        b->setImage(solidImage(static_cast<int>(c.image.width), static_cast<int>(c.image.height), Color::redColor()),
                    ControlState::Normal);
        b->layoutSubviews();
        EXPECT_EQ(c.expected, b->imageView()->frame()) << c.image.width << "x" << c.image.height;
    }
}

TEST_F(ControlTest, ATitleOfTwoLinesWiderThanItsButtonWrapsRatherThanBeingCut) {
    auto b = std::make_shared<Button>(Rect{0, 0, 60, 30});
    b->titleLabel()->setFont(Font::systemFont(17));
    // Four full-width characters at 17 points need about 68 points, more than the 60 the button
    // offers.
    b->setTitle("管理分组", ControlState::Normal);
    b->layoutSubviews();
    // A copy, so the second layout cannot change the values it is compared with.
    const Rect one = b->titleLabel()->frame();
    EXPECT_LE(one.size.height, 30);  // one line: the title is cut to the button's width
    b->titleLabel()->setNumberOfLines(2);
    b->layoutSubviews();
    const Rect two = b->titleLabel()->frame();
    EXPECT_LE(two.size.width, 60);
    // The factor stays below 2 to leave room for rounding and line spacing. The height itself has
    // no upper limit here: two lines may stick out of the 30-point button as long as their middle
    // stays at 15.
    EXPECT_GT(two.size.height, 1.8 * one.size.height);  // both lines, centred on the button
    EXPECT_NEAR(15, two.origin.y + two.size.height / 2, 0.5);
}

TEST_F(ControlTest, ButtonTapSendsTouchUpInside) {
    auto b = std::make_shared<Button>(Rect{10, 10, 100, 40});
    window->addSubview(b);
    int taps = 0;
    b->addAction([&](Control&, const Event*) { ++taps; }, ControlEvents::TouchUpInside);
    // The position is in the window, where the button spans 10 to 110 across and 10 to 50 down.
    EventInjector::tap({50, 30});
    EXPECT_EQ(1, taps);
}

TEST_F(ControlTest, PatternColourTilesItsImage) {
    // A 2x1 image, red then blue, tiled over a 6-point-wide view at scale 1.
    ImageContext::begin({2, 1}, false, 1);
    auto* ctx = GraphicsContext::current();
    ctx->setFillColor(Color::redColor());
    ctx->fillRect({0, 0, 1, 1});
    ctx->setFillColor(Color::blueColor());
    ctx->fillRect({1, 0, 1, 1});
    auto tile = ImageContext::imageFromCurrentContext();
    ImageContext::end();

    Color pattern = Color::colorWithPatternImage(tile);
    EXPECT_TRUE(pattern.isPattern());
    EXPECT_FALSE(pattern.isClear());
    // Without an image there is nothing to tile, and the result is the clear colour, not a
    // pattern.
    EXPECT_TRUE(Color::colorWithPatternImage(nullptr).isClear());

    ImageContext::begin({6, 1}, false, 1);
    // The context is fetched again because the first one ended with its image.
    auto* c2 = GraphicsContext::current();
    c2->setFillColor(pattern);
    c2->fillRect({0, 0, 6, 1});
    auto out = ImageContext::imageFromCurrentContext();
    ImageContext::end();
    // Pixels read as alpha, red, green, blue from the high byte down. With a tile two pixels wide,
    // even columns are red and odd ones blue; columns 4 and 5 belong to the third copy.
    EXPECT_EQ(0xffff0000u, out->pixelAt(0, 0));
    EXPECT_EQ(0xff0000ffu, out->pixelAt(1, 0));
    EXPECT_EQ(0xffff0000u, out->pixelAt(4, 0));
    EXPECT_EQ(0xff0000ffu, out->pixelAt(5, 0));
}

TEST_F(ControlTest, TableLooksAndCellBackgrounds) {
    auto table = std::make_shared<TableView>(Rect{0, 0, 320, 400}, TableViewStyle::Grouped);
    table->setSeparatorColor(Color::clearColor());
    EXPECT_EQ(Color::clearColor(), table->separatorColor());

    auto plain = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "id");
    // The Default style has no second label, so callers must expect null here.
    EXPECT_EQ(nullptr, plain->detailTextLabel());
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle);
    ASSERT_NE(nullptr, cell->detailTextLabel());
    cell->setFrame({0, 0, 320, 60});
    auto bg = std::make_shared<View>();
    auto sel = std::make_shared<View>();
    cell->setBackgroundView(bg);
    cell->setSelectedBackgroundView(sel);
    cell->textLabel()->setHighlightedTextColor(Color::redColor());
    // Both views were made without a frame; layout is what gives the background the cell's full
    // 320 by 60.
    cell->layoutIfNeeded();
    EXPECT_EQ(cell.get(), bg->superview().get());
    EXPECT_EQ(bg, cell->subviews().front());
    EXPECT_EQ((Rect{0, 0, 320, 60}), bg->frame());
    EXPECT_EQ(nullptr, sel->superview());  // shown only while selected

    cell->setSelected(true);
    EXPECT_EQ(cell.get(), sel->superview().get());
    // From back to front the order is background, selected background, content. A selected
    // background placed any higher would cover the labels.
    EXPECT_EQ(sel, cell->subviews()[1]);  // over the background, under the content
    EXPECT_EQ(cell->contentView(), cell->subviews()[2]);
    EXPECT_TRUE(cell->textLabel()->isHighlighted());
    // Selecting the cell highlights its label, and the label then draws in its highlighted colour.
    EXPECT_EQ(Color::redColor(), cell->textLabel()->effectiveStyle().color);
    cell->setSelected(false);
    EXPECT_EQ(nullptr, sel->superview());
    EXPECT_FALSE(cell->textLabel()->isHighlighted());

    // Replacing the background takes the old one out.
    auto bg2 = std::make_shared<View>();
    cell->setBackgroundView(bg2);
    EXPECT_EQ(nullptr, bg->superview());
    EXPECT_EQ(bg2, cell->subviews().front());
}

TEST_F(ControlTest, StatusBarStyleIsKept) {
    auto& app = Application::sharedApplication();
    app.setStatusBarStyle(StatusBarStyle::LightContent);
    EXPECT_EQ(StatusBarStyle::LightContent, app.statusBarStyle());
    // The application object is shared, so this second change also leaves the style at Default for
    // whatever runs next.
    app.setStatusBarStyle(StatusBarStyle::Default);
    EXPECT_EQ(StatusBarStyle::Default, app.statusBarStyle());
}
