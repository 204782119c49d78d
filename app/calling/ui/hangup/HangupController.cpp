/*
 * Builds the page shown after a call from what its view model generator supplies, and sees to it
 * that the page leaves once. viewDidLoad places the sections against the header's final position,
 * then starts the closing timer, watches for the app entering the background and slides the header
 * in. Both the timer and the background notice end in close(), which also stops the ringing, ends
 * the advertisement and starts the bonus check. The class also supplies the push and pop animators
 * for navigation.
 */
#include "app/calling/ui/hangup/HangupController.h"

#include "app/calling/HangupCommercialManager.h"
#include "app/calling/ui/hangup/HangupViews.h"
#include "app/rewards/ui/bonus/LumenShare.h"
#include "app/calling/ui/call/FreeCallServices.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/pages/CustomPopAnimator.h"
#include "app/uikit/pages/CustomPushAnimator.h"
#include "app/voip/CallRingUtil.h"
#include "platform/dispatch/Timer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Rect;

std::shared_ptr<HangupController> HangupController::initWithHanupModel(const HangupModel& model) {
    auto page = std::make_shared<HangupController>();
    std::weak_ptr<ModelChangeDelegate> delegate = std::static_pointer_cast<ModelChangeDelegate>(page);
    // The page owns the generator, so the generator is given a weak pointer back to it. The page
    // must therefore exist before its generator does.
    page->modelGenerator_ = HangupViewModelGenerator::initWithHangupModelAndDelegate(model, delegate);
    return page;
}

HangupController::~HangupController() {
    // The page may be destroyed without close() having run, so the timer is stopped here too. The
    // observer was registered under this address and must go before the address becomes invalid.
    if (timer_) timer_->invalidate();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void HangupController::loadView() {
    setView(std::make_shared<platform::View>(Rect{0, 0, screenWidth(), screenHeight()}));
}

void HangupController::viewDidLoad() {
    ViewController::viewDidLoad();
    // A page made without initWithHanupModel gets an empty model, so the generator can be
    // dereferenced below without a check.
    if (!modelGenerator_) modelGenerator_ = HangupViewModelGenerator::initWithHangupModelAndDelegate(HangupModel{}, {});
    // The calling screen made this page the delegate for its push only.
    if (auto navigation = navigationController())
        if (navigation->delegate().get() == static_cast<platform::NavigationControllerDelegate*>(this))
            navigation->setDelegate({});
    auto root = view();
    const double sw = screenWidth(), sh = screenHeight();
    auto& g = *modelGenerator_;

    if (auto picture = g.getBgImage()) {
        auto background = std::make_shared<platform::ImageView>(Rect{0, 0, sw, sh});
        background->setImage(picture);
        background->setUserInteractionEnabled(true);
        root->addSubview(background);
        backgroundView_ = background;
    } else {
        root->setBackgroundColor(Color::fromRGB(0xEEEEEE));
    }

    headerView_ = HangupHeaderView::initWithModel(g.getHeaderModel());
    const double h = headerView_->frame().size.height;
    // Starts the header just above the screen: with h = 200 its centre is at -100 and the slide
    // ends at 100. The views below are placed from h, as if it had already arrived.
    headerView_->setCenter({sw / 2, -h / 2});
    root->addSubview(headerView_);

    if (auto code = g.getErrorCode()) {
        errorCodeLabel_ = std::make_shared<platform::Label>(Rect{15, h + 10, 50, 30});
        errorCodeLabel_->setBackgroundColor(Color::clearColor());
        errorCodeLabel_->setTextColor(Color::grayColor());
        errorCodeLabel_->setFont(platform::Font::systemFont(14));
        errorCodeLabel_->setText(*code);
        root->addSubview(errorCodeLabel_);
    }

    // A middle model without an icon gets no view, and middleView_ stays null.
    if (auto middle = g.getMiddleModel(); middle && middle->icon) {
        middleView_ = HangupMiddleView::initWithMiddleModel(middle);
        const auto size = middleView_->frame().size;
        middleView_->setCenter({sw / 2, h + size.height / 2});
        root->addSubview(middleView_);
    }

    actionView_ = HangupActionView::initWithModel(g.getMainActionViewModel());
    const auto actionSize = actionView_->frame().size;
    // Keeps 30 points free below the buttons. With sh = 640 and a 100-point action view the centre
    // is at 560 and the top edge t at 510.
    actionView_->setCenter({sw / 2, sh - 30 - actionSize.height / 2});
    root->addSubview(actionView_);
    const double t = actionView_->frame().origin.y;

    // Reaches from 90 points above the buttons to the bottom of the screen: with t = 510 and sh =
    // 640 it starts at 420 and is 220 high.
    bottomCover_ = std::make_shared<platform::View>(Rect{0, t - 90, sw, sh - t + 90});
    bottomCover_->setBackgroundColor(Color::clearColor());
    // The cover overlaps the lower part of the page, so touches have to pass through it to the
    // views beneath.
    bottomCover_->setUserInteractionEnabled(false);
    if (auto cover = g.bottomCoverColor()) addLinearGradientToView(*bottomCover_, *cover);
    root->addSubview(bottomCover_);
    // The cover was added after the buttons and would otherwise be drawn over them.
    root->bringSubviewToFront(actionView_.get());

    // The notification centre and the timer hold the page weakly, so neither keeps it alive after
    // it has left the stack.
    std::weak_ptr<HangupController> weak = std::static_pointer_cast<HangupController>(shared_from_this());
    platform::NotificationCenter::defaultCenter().addObserver(this, N_APP_DID_ENTER_BACKGROUND, nullptr,
                                                              [weak](const platform::Notification&) {
                                                                  if (auto self = weak.lock()) self->close(false);
                                                              });
    timer_ = platform::Timer::scheduled(platform::Duration(kAutoCloseSeconds), false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->close(true);
    });

    // The animation keeps its own hold on the header, so the slide stays valid even if the page
    // goes away during it.
    auto header = headerView_;
    platform::Animator::shared().animate(
        kHeaderSlideSeconds, 0, platform::AnimationOption::AllowUserInteraction,
        [header, sw, h] {
            header->setCenter({sw / 2, h / 2});
        },
        nullptr);
}

void HangupController::stopTimer() {
    // Safe to call again: after the first call timer_ is null.
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

void HangupController::close(bool animated) {
    stopTimer();
    // Every way out (timer, buttons, background, redial, complaint) may come together:
    // the page leaves, the advertisement ends and the bonus check starts once.
    if (closed_) return;
    closed_ = true;
    auto self = shared_from_this();  // the pop may drop the last owner
    auto navigation = AppContext::get().navigationController();
    // On top of the stack the page is popped. Covered by another page, it is taken out from
    // beneath so that the other one stays. Outside a navigation stack it is detached from its
    // parent.
    if (navigation && navigation->topViewController().get() == this) {
        navigation->popViewController(animated);
    } else if (auto own = navigationController()) {
        own->removeViewController(std::static_pointer_cast<HangupController>(self));
    } else {
        removeFromParentViewController();
    }
    CallRingUtil::stop();
    HangupCommercialManager::instance().finishPresent();
    if (auto share = LumenShareMgr::instance().newLumenShare()) share->checkShareWithIsVoipCall(true);
}

std::shared_ptr<platform::TransitionAnimator> HangupController::animationControllerForOperation(
    platform::NavigationController&, platform::NavigationOperation operation, platform::ViewController&,
    platform::ViewController&) {
    if (operation == platform::NavigationOperation::Push) return std::make_shared<CustomPushAnimator>();
    if (operation == platform::NavigationOperation::Pop) return std::make_shared<CustomPopAnimator>();
    return nullptr;
}

void HangupController::addLinearGradientToView(platform::View& view, const Color& color) {
    // The gradient copies the view's bounds at this moment, so the view must have its size before
    // the call. Index 0 puts it behind subviews the view already has.
    auto gradient = std::make_shared<HangupGradientView>(view.bounds(), color);
    view.insertSubviewAtIndex(gradient, 0);
}
