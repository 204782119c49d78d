/*
 * Builds a static notice page once, when the view loads, and leaves it through the navigation
 * stack. The picture and the three labels go into a scroll view, placed from top to bottom by a
 * running offset that starts below the picture, and the header bar is added to the page last. The
 * bar has this controller as its delegate, and gotoBack() pops the page if it is in a navigation
 * controller.
 */
#include "app/rewards/ui/stream/FlowBusinessFailViewController.h"

#include "app/rewards/ui/stream/FlowEditViewController.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::Rect;

void FlowBusinessFailViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    const double w = screenWidth(), h = screenHeight();
    view()->setBackgroundColor(platform::Color::whiteColor());
    // shared_from_this() needs the controller to be owned by a shared_ptr already, so the view
    // must not be loaded from a constructor or for an object on the stack.
    auto self = std::static_pointer_cast<FlowBusinessFailViewController>(shared_from_this());

    headBar_ = VoipTopSectionHeaderBar::initWithFrame({0, 0, w, headerBarTopOffset() + 45});
    headBar_->setDelegate(std::static_pointer_cast<VoipTopSectionHeaderBarProtocol>(self));
    headBar_->headerTitle()->setText("流量钱包");
    headBar_->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("flow_topSection_bg_color")
                                     .value_or(platform::Color::fromRGB(0xE64A19)));

    frontView_ = std::make_shared<VoipScrollView>(Rect{0, 0, w, h});
    // A 568-point screen uses its own height as the content height; a 480-point one gets 548
    // points of content and scrolls without bouncing or indicators.
    if (h >= kContentHeight) {
        frontView_->setContentSize({w, h});
    } else {
        frontView_->setContentSize({w, kContentHeight});
        frontView_->setBounces(false);
        frontView_->setShowsVerticalScrollIndicator(false);
        frontView_->setShowsHorizontalScrollIndicator(false);
    }
    view()->addSubview(frontView_);

    auto image = ZVDialerResourceManager::sharedManager().getImageByName("flow_business_fail@2x.png");
    // The width is fixed at 200 and the height keeps the image's proportions: 400 by 300 gives
    // 150. A missing image gives 0, which also avoids a division by zero, and the text moves up.
    const double ph = image && image->size().width > 0 ? 200 * image->size().height / image->size().width : 0;
    picture_ = std::make_shared<platform::ImageView>(Rect{(w - 200) / 2, 100, 200, ph});
    picture_->setImage(image);
    frontView_->addSubview(picture_);

    const auto colour = [](const char* style) {
        return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::darkGrayColor());
    };
    auto line = [&](const Rect& r, const std::string& text, double size, const char* style) {
        auto label = std::make_shared<platform::Label>(r);
        label->setFont(platform::Font::systemFont(size));
        label->setTextColor(colour(style));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setText(text);
        frontView_->addSubview(label);
        return label;
    };
    // With a picture 150 high the labels start at 280, 320 and 382; each step adds the label's
    // height of 20 and a gap.
    double y = 100 + ph + 30;
    line({0, y, w, 20}, "对不起～", 20, "flow_business_label1_color");
    y += 20 + 20;
    line({0, y, w, 20}, "您的手机号无法参加此活动", 20, "flow_business_label1_color");
    y += 20 + 42;
    auto explanation =
        line({0, y, w, 60},
             "很抱歉，此次活动仅面向个人用户开放，\n我们检测到您的手机号可能是商用电话，\n故无法参加此活动，尽请谅解。",
             14, "flow_business_label2_color");
    // The text has two line breaks, so it needs three lines; a label shows one by default.
    explanation->setNumberOfLines(3);

    view()->addSubview(headBar_);  // scrolled content passes under the header bar
}

void FlowBusinessFailViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
