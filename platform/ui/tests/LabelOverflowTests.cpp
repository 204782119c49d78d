#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"

using namespace platform;

using LabelOverflowTest = UITest;

// A line taller than its label is centred on the label and cut at its bounds.
TEST_F(LabelOverflowTest, TallLineIsCentredAndCutAtTheBounds) {
    auto host = std::make_shared<View>(Rect{0, 0, 40, 40});
    auto label = std::make_shared<Label>(Rect{0, 15, 40, 10});
    label->setFont(Font::systemFont(30));
    label->setText("\u00B7");  // a middle dot: in the middle of its line
    host->addSubview(label);
    auto image = Renderer::renderView(*host, 1);
    auto inkedRows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 40; ++x)
                if (image->pixelAt(x, y) >> 24) return true;
        return false;
    };
    EXPECT_TRUE(inkedRows(15, 25));   // the dot shows
    EXPECT_FALSE(inkedRows(0, 15));   // nothing above the label
    EXPECT_FALSE(inkedRows(25, 40));  // nor below it
}
