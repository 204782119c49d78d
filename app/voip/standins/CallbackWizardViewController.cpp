/*
 * Lays the page out from the screen width and the header bar's offset, and keeps the number from
 * construction until the button needs it. The page must already be owned by a shared_ptr when its
 * view loads, which the factory ensures.
 */
#include "app/voip/standins/CallbackWizardViewController.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/voip/VOIPCall.h"
#include "app/voip/standins/CallViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

std::shared_ptr<CallbackWizardViewController> CallbackWizardViewController::instanceWithNumber(
    const std::string& number) {
    return std::make_shared<CallbackWizardViewController>(number);
}

CallbackWizardViewController::CallbackWizardViewController(std::string number) : number_(std::move(number)) {
    setHeaderTitle("回拨模式");
}

void CallbackWizardViewController::loadView() {
    FennickViewController::loadView();
    const double width = screenWidth();
    const double top = headerBarTopOffset() + 45;
    auto line = std::make_shared<platform::Label>(platform::Rect{20, top + 30, width - 40, 60});
    line->setFont(platform::Font::systemFont(16));
    line->setNumberOfLines(2);
    line->setText("网络较差时，免费电话将以回拨方式接通，请留意来电");
    view()->addSubview(line);
    // The label spans top + 30 to top + 90, so starting at top + 110 leaves a gap of 20.
    auto ok = std::make_shared<platform::Button>(platform::Rect{20, top + 110, width - 40, 44});
    ok->setTitle("确定", platform::ControlState::Normal);
    ok->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    ok->setBackgroundColor(platform::Color::fromRGB(0x2FB35A));
    ok->setCornerRadius(4);
    ok->setClipsToBounds(true);
    // A strong capture would form a cycle from page to view to button to action and back, keeping
    // the page alive.
    std::weak_ptr<CallbackWizardViewController> weak =
        std::static_pointer_cast<CallbackWizardViewController>(shared_from_this());
    ok->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onOkButtonPressed();
        },
        platform::ControlEvents::TouchUpInside);
    view()->addSubview(ok);
}

void CallbackWizardViewController::onOkButtonPressed() {
    auto navigation = navigationController();
    if (!navigation) return;
    // The pop may drop the last other reference to this page, and number_ is still read after it.
    auto keep = shared_from_this();
    // Popping first keeps this page out of the stack under the calling screen; without animation,
    // the push is the one transition seen.
    navigation->popViewController(false);
    navigation->pushViewController(CallViewController::instanceWithNumberAndCallMode(number_, VOIPCall::kModeCallBack),
                                   true);
}
