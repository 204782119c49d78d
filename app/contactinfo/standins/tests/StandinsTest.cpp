/*
 * Drives the long-press controller through repeated enters and exits and compares what its
 * delegate heard with the expected sequence. Table and navigation are null, so only the flag, the
 * row and the delegate take part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/contactinfo/standins/LongGestureController.h"
#include "app/contactinfo/standins/LongGestureStatusChangeDelegate.h"

namespace {

class Listener : public LongGestureStatusChangeDelegate {
public:
    void enterLongGestureMode() override { heard.push_back("enter"); }
    void exitLongGestureMode() override { heard.push_back("exit"); }
    std::vector<std::string> heard;
};

}  // namespace

TEST(LongGestureControllerTest, ModeOpensAndClosesOnceAndForgetsTheRow) {
    // Held by the test for its whole length, because the controller keeps only a weak reference
    // and would otherwise have nobody to tell.
    auto listener = std::make_shared<Listener>();
    auto controller =
        LongGestureController::initWithViewControllerTableViewDelegateSupportedType(nullptr, nullptr, listener, 4);
    controller->exitLongGestureMode();  // not on: nothing to tell
    controller->enterLongGestureMode();
    controller->setCurrentSelectIndexPath(platform::IndexPath{0, 3});
    // Already on, so this returns early; if it didn't, a second "enter" would follow the first in
    // the list.
    controller->enterLongGestureMode();
    EXPECT_TRUE(controller->inLongGestureMode());
    controller->exitLongGestureModeWhenScrollView();
    EXPECT_FALSE(controller->inLongGestureMode());
    EXPECT_FALSE(controller->currentSelectIndexPath());
    controller->enterLongGestureMode();
    // Gives the last "exit", since tearDown leaves a mode that is still on.
    controller->tearDown();
    EXPECT_EQ((std::vector<std::string>{"enter", "exit", "enter", "exit"}), listener->heard);
}
