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
    void willMoveToWindow(Window* w) override { log.push_back(w ? "willMoveToWindow" : "willLeaveWindow"); }
    void didMoveToWindow() override { log.push_back("didMoveToWindow"); }
    void layoutSubviews() override { ++layouts; }
};
}  // namespace

using ViewTest = UITest;

TEST_F(ViewTest, FrameBoundsAndCentreAgree) {
    auto v = std::make_shared<View>(Rect{10, 20, 100, 50});
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
    v->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(v->frame(), (Rect{-40, -5, 200, 100}));  // scaled about the centre
    EXPECT_EQ(v->bounds().size, (Size{100, 50}));
    v->setTransform({});
    v->setBounds({5, 5, 100, 50});  // scrolling the content leaves the frame alone
    EXPECT_EQ(v->frame(), (Rect{10, 20, 100, 50}));
}

// Views belong to the main thread; debug builds stop the program at a change made elsewhere.
TEST(ViewDeathTest, ChangesOffTheMainThreadStopTheProgram) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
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
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    parent->bringSubviewToFront(c.get());
    EXPECT_EQ(parent->subviews().back(), c);
    parent->insertSubviewAboveSubview(b, c.get());
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>>{a, c, b}));
    parent->addSubview(parent);  // no cycles
    a->addSubview(parent);
    EXPECT_EQ(parent->superview(), nullptr);
    EXPECT_TRUE(a->log.empty());
    window->addSubview(parent);
    EXPECT_EQ(a->window(), window);
    EXPECT_EQ(a->log, (std::vector<std::string>{"willMoveToWindow", "didMoveToWindow"}));
    c->setTag(7);
    EXPECT_EQ(window->viewWithTag(7), c);
    parent->removeFromSuperview();
    EXPECT_EQ(a->window(), nullptr);
    EXPECT_EQ(a->log.back(), "didMoveToWindow");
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
    EXPECT_EQ(bar->frame(), (Rect{0, 518, 375, 50}));
    EXPECT_EQ(fixed->frame(), (Rect{10, 10, 20, 20}));
}

TEST_F(ViewTest, LayoutRunsOncePerRequest) {
    auto v = std::make_shared<RecordingView>(Rect{0, 0, 10, 10});
    window->addSubview(v);
    window->layoutIfNeeded();
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame({0, 0, 20, 10});  // a new size asks for layout
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
}

TEST_F(ViewTest, HitTestingAndConversion) {
    auto outer = std::make_shared<View>(Rect{100, 100, 100, 100});
    auto inner = std::make_shared<View>(Rect{10, 10, 20, 20});
    auto hidden = std::make_shared<View>(Rect{50, 50, 40, 40});
    hidden->setHidden(true);
    outer->addSubview(inner);
    outer->addSubview(hidden);
    window->addSubview(outer);
    EXPECT_EQ(window->hitTest({115, 115}, nullptr), inner);
    EXPECT_EQ(window->hitTest({160, 160}, nullptr), outer);  // the hidden view is skipped
    inner->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({115, 115}, nullptr), outer);
    EXPECT_EQ(window->hitTest({5, 5}, nullptr), window);
    EXPECT_EQ(inner->convertPointToView({0, 0}, nullptr), (Point{110, 110}));
    EXPECT_EQ(inner->convertPointFromView({0, 0}, hidden.get()), (Point{40, 40}));
    outer->setTransform(AffineTransform::rotation(M_PI));  // turned about its centre
    Point p = inner->convertPointToView({0, 0}, nullptr);
    EXPECT_NEAR(p.x, 190, 1e-9);
    EXPECT_NEAR(p.y, 190, 1e-9);
    EXPECT_EQ(window->hitTest({185, 185}, nullptr), outer);
}

TEST_F(ViewTest, ViewTreeText) {
    auto label = std::make_shared<Label>(Rect{10, 20, 100, 30});
    label->setText("你好 Hello");
    auto box = std::make_shared<View>(Rect{0, 0, 50, 50});
    box->setHidden(true);
    box->setTag(3);
    window->addSubview(label);
    window->addSubview(box);
    EXPECT_EQ(ViewTreePrinter::print(*window),
              "Window (0 0; 320 568)\n"
              "  Label (10 20; 100 30) text=\"你好 Hello\"\n"
              "  View (0 0; 50 50) tag=3 hidden\n");
    EXPECT_EQ(EventInjector::viewTree(), ViewTreePrinter::print(*window));
}
