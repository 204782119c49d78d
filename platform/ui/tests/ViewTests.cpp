/*
 * Checks the view tree from geometry to printing: frames under transforms, child order, window
 * hooks, autoresizing, layout requests, hit testing and the text dump. The tests build small trees
 * with round numbers and compare exact results, adding the tree to the fixture's window where
 * hooks, hit testing or layout need one. A recording subclass logs window moves and counts layout
 * passes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "UITestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewTreePrinter.h"

using namespace platform;

namespace {
class RecordingView : public View {
public:
    using View::View;
    std::vector<std::string> log;
    int layouts = 0;
    // A null window means the view is leaving, and the log gets a different word for it;
    // didMoveToWindow is logged the same way in both directions.
    void willMoveToWindow(Window* w) override { log.push_back(w ? "willMoveToWindow" : "willLeaveWindow"); }
    void didMoveToWindow() override { log.push_back("didMoveToWindow"); }
    void layoutSubviews() override { ++layouts; }
};
}  // namespace

using ViewTest = UITest;

TEST_F(ViewTest, FrameBoundsAndCentreAgree) {
    auto v = std::make_shared<View>(Rect{10, 20, 100, 50});
    EXPECT_EQ((Point{60, 45}), v->center());
    EXPECT_EQ((Rect{0, 0, 100, 50}), v->bounds());
    v->setTransform(AffineTransform::scale(2, 2));
    // Doubling 100 by 50 about (60, 45) gives 200 by 100 with its origin at 60 - 100 = -40 and 45
    // - 50 = -5.
    EXPECT_EQ((Rect{-40, -5, 200, 100}), v->frame());  // scaled about the centre
    EXPECT_EQ((Size{100, 50}), v->bounds().size);
    v->setTransform({});
    v->setBounds({5, 5, 100, 50});  // scrolling the content leaves the frame alone
    EXPECT_EQ((Rect{10, 20, 100, 50}), v->frame());
}

// Views belong to the main thread; debug builds stop the program at a change made elsewhere.
TEST(ViewDeathTest, ChangesOffTheMainThreadStopTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    // The threadsafe style runs the test again in a fresh process instead of going on in a forked
    // copy, which matters here because the dying statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto parent = std::make_shared<View>(Rect{0, 0, 10, 10});
    EXPECT_DEATH(std::thread([&] { parent->addSubview(std::make_shared<View>()); }).join(),
                 "insertSubview called off the main thread");
    EXPECT_DEATH(std::thread([&] { parent->setFrame({0, 0, 5, 5}); }).join(), "setFrame called off the main thread");
#endif
}

TEST_F(ViewTest, HierarchyOrderAndWindowHooks) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto a = std::make_shared<RecordingView>(Rect{0, 0, 10, 10});
    auto b = std::make_shared<View>();
    auto c = std::make_shared<View>();
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubviewBelowSubview(c, a.get());
    EXPECT_EQ((std::vector<std::shared_ptr<View>>{c, a, b}), parent->subviews());
    parent->bringSubviewToFront(c.get());
    EXPECT_EQ(c, parent->subviews().back());
    // b is already a child, so it is moved rather than added twice: a, b, c becomes a, c, b.
    parent->insertSubviewAboveSubview(b, c.get());
    EXPECT_EQ((std::vector<std::shared_ptr<View>>{a, c, b}), parent->subviews());
    parent->addSubview(parent);  // no cycles
    a->addSubview(parent);
    EXPECT_EQ(nullptr, parent->superview());
    EXPECT_TRUE(a->log.empty());
    window->addSubview(parent);
    EXPECT_EQ(window, a->window());
    EXPECT_EQ((std::vector<std::string>{"willMoveToWindow", "didMoveToWindow"}), a->log);
    c->setTag(7);
    EXPECT_EQ(c, window->viewWithTag(7));
    parent->removeFromSuperview();
    EXPECT_EQ(nullptr, a->window());
    EXPECT_EQ("didMoveToWindow", a->log.back());
    // The parent alone was detached; a is still its child.
    EXPECT_TRUE(a->isDescendantOfView(parent.get()));
}

TEST_F(ViewTest, AutoresizingFollowsTheMask) {
    auto parent = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto bar = std::make_shared<View>(Rect{0, 430, 320, 50});
    bar->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    auto fixed = std::make_shared<View>(Rect{10, 10, 20, 20});
    parent->addSubview(bar);
    parent->addSubview(fixed);
    parent->setFrame({0, 0, 375, 568});
    // The parent grows by 55 and 88: the flexible width takes the 55 (320 to 375), the flexible
    // top margin takes the 88 (430 to 518), and the height stays 50.
    EXPECT_EQ((Rect{0, 518, 375, 50}), bar->frame());
    EXPECT_EQ((Rect{10, 10, 20, 20}), fixed->frame());
}

TEST_F(ViewTest, LayoutRunsOncePerRequest) {
    auto v = std::make_shared<RecordingView>(Rect{0, 0, 10, 10});
    window->addSubview(v);
    window->layoutIfNeeded();
    window->layoutIfNeeded();
    EXPECT_EQ(1, v->layouts);
    v->setFrame({0, 0, 20, 10});  // a new size asks for layout
    window->layoutIfNeeded();
    EXPECT_EQ(2, v->layouts);
}

TEST_F(ViewTest, HitTestingAndConversion) {
    auto outer = std::make_shared<View>(Rect{100, 100, 100, 100});
    auto inner = std::make_shared<View>(Rect{10, 10, 20, 20});
    auto hidden = std::make_shared<View>(Rect{50, 50, 40, 40});
    hidden->setHidden(true);
    outer->addSubview(inner);
    outer->addSubview(hidden);
    window->addSubview(outer);
    // In window coordinates inner covers 110 to 130 on both axes, so (115, 115) falls in it; the
    // hidden view covers 150 to 190.
    EXPECT_EQ(inner, window->hitTest({115, 115}, nullptr));
    EXPECT_EQ(outer, window->hitTest({160, 160}, nullptr));  // the hidden view is skipped
    inner->setUserInteractionEnabled(false);
    EXPECT_EQ(outer, window->hitTest({115, 115}, nullptr));
    EXPECT_EQ(window, window->hitTest({5, 5}, nullptr));
    EXPECT_EQ((Point{110, 110}), inner->convertPointToView({0, 0}, nullptr));
    // The two origins lie at 150 and 110 in the window, a difference of 40 on both axes.
    EXPECT_EQ((Point{40, 40}), inner->convertPointFromView({0, 0}, hidden.get()));
    outer->setTransform(AffineTransform::rotation(M_PI));  // turned about its centre
    Point p = inner->convertPointToView({0, 0}, nullptr);
    // The half turn about (150, 150) takes inner's origin from (110, 110) to (190, 190).
    EXPECT_NEAR(p.x, 190, 1e-9);
    EXPECT_NEAR(p.y, 190, 1e-9);
    // (185, 185) turns back to (115, 115), which is inside inner, but inner no longer takes
    // touches, so its parent answers.
    EXPECT_EQ(outer, window->hitTest({185, 185}, nullptr));
}

TEST_F(ViewTest, ViewTreeText) {
    auto label = std::make_shared<Label>(Rect{10, 20, 100, 30});
    label->setText("你好 Hello");
    auto box = std::make_shared<View>(Rect{0, 0, 50, 50});
    box->setHidden(true);
    box->setTag(3);
    window->addSubview(label);
    window->addSubview(box);
    EXPECT_EQ(
        "Window (0 0; 320 568)\n"
        "  Label (10 20; 100 30) text=\"你好 Hello\"\n"
        "  View (0 0; 50 50) tag=3 hidden\n",
        ViewTreePrinter::print(*window));
    EXPECT_EQ(EventInjector::viewTree(), ViewTreePrinter::print(*window));
}
