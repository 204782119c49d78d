/*
 * Asks the user to type an account name and sends one request to extract a given amount of traffic
 * to it. showForExtraction puts the view over the first window; typing enables the button, and
 * exchangeFlow runs the request on CalderFeatureExecutor's queue. The resulting code goes to
 * handleAnswer on the main thread, which shows a result view or starts a login, then closes
 * through removeView. sent_ allows one request per view and closed_ one close. Construction takes
 * two steps, because build needs shared_from_this.
 */
#include "app/rewards/ui/stream/FlowInputNameView.h"

#include <utility>

#include "calder/ServiceResult.h"
#include "app/account/ui/relogin/DefaultLoginController.h"
#include "app/account/ui/relogin/LoginController.h"
#include "app/rewards/ui/stream/FlowInputResultView.h"
#include "app/rewards/ui/stream/testing/ScopedFlowExchange.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/net/CalderFeatureExecutor.h"
#include "app/net/Reachability.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/CustomInputTextFiled.h"
#include "app/uikit/controls/FlowInteractView.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/web/ui/HandlerWebViewController.h"
#include "platform/base/Mutex.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Rect;

namespace {

platform::Mutex gExchangeMutex;
// Empty unless a replacement has been swapped in; exchange() then falls back to the real request.
flow_input_name::Exchange gExchange GUARDED_BY(gExchangeMutex);

flow_input_name::Exchange exchange() {
    {
        // The function is copied under the lock and called after its release, so a slow request
        // never holds the mutex.
        platform::MutexLock lock(gExchangeMutex);
        if (gExchange) return gExchange;
    }
    return [](const std::string& nick, int flow) { return CalderFeatureExecutor::exchangeTraffic(nick, flow); };
}

void recordNameStep(const char* event) {
    DialerUsageRecord::Values::value_type values;
    values["count"] = platform::Value(1);
    DialerUsageRecord::recordpathValues(event, values);
}

platform::Color nameStepColor(const char* style) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::darkGrayColor());
}

// An image wins over a colour, which is turned into an image to serve as a button background. Null
// when the style has neither.
std::shared_ptr<platform::Image> nameStepButtonImage(const char* style) {
    const ZVSkinResource r = ZVDialerResourceManager::sharedManager().getResourceByStyle(style);
    if (r.image) return r.image;
    if (r.color) return FunctionUtility::imageWithColor(*r.color);
    return nullptr;
}

std::shared_ptr<platform::NavigationController> activeNavigationForNameStep() {
    return AppContext::get().navigationController();
}

std::shared_ptr<platform::Window> firstWindow() {
    const auto windows = platform::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}

}  // namespace

// Declared for tests in testing/ScopedFlowExchange.h.
flow_input_name::Exchange flow_input_name::exchangeExchangeForTesting(Exchange replacement) {
    platform::MutexLock lock(gExchangeMutex);
    // After the swap the parameter holds the former function; handing it back in a later call
    // restores it.
    std::swap(gExchange, replacement);
    return replacement;
}

FlowInputNameView::FlowInputNameView(const Rect& frame, int flowNumber,
                                     std::shared_ptr<platform::ViewController> source)
    : View(frame), flowNum_(flowNumber), sourceCon_(std::move(source)) {}

FlowInputNameView::~FlowInputNameView() {
    // The registration uses the view's raw address, so it must end before the view does.
    // observing_ is set only on short screens.
    if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<FlowInputNameView> FlowInputNameView::initWithFrameAndNameAndFlowNumberAndSourceCon(
    const Rect& frame, const std::string& name, int flowNumber, std::shared_ptr<platform::ViewController> sourceCon) {
    auto view = std::make_shared<FlowInputNameView>(frame, flowNumber, std::move(sourceCon));
    view->build(name);
    return view;
}

// Returns null, with nothing shown or recorded, when the network state is 0 or there is no window.
std::shared_ptr<FlowInputNameView> FlowInputNameView::showForExtraction(
    const std::string& name, int flowNumber, std::shared_ptr<platform::ViewController> sourceCon) {
    if (Reachability::network() == 0) return nullptr;
    auto window = firstWindow();
    if (!window) return nullptr;
    auto view = initWithFrameAndNameAndFlowNumberAndSourceCon(platform::Screen::mainScreen().bounds(), name, flowNumber,
                                                              std::move(sourceCon));
    window->addSubview(view);
    window->bringSubviewToFront(view.get());
    recordNameStep("EV_FLOW_SHOW_INPUTNAME_VIEW");
    return view;
}

void FlowInputNameView::build(const std::string& name) {
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.3));
    const double bw = 296, bh = 240;
    // The board's resting place, written only here; the keyboard moves and drawRect work from it.
    // With a top offset of 20 the board runs from y = 137 to 377.
    boardFrame_ = {16, headerBarTopOffset() + 117, bw, bh};
    boardView_ = std::make_shared<FlowInteractView>(boardFrame_);
    boardView_->setBackgroundColor(platform::Color::whiteColor());
    boardView_->setCornerRadius(3);
    boardView_->setClipsToBounds(true);
    addSubview(boardView_);
    // The view owns the controls below, so their handlers hold it weakly to avoid a cycle.
    std::weak_ptr<FlowInputNameView> weak = std::static_pointer_cast<FlowInputNameView>(shared_from_this());

    closeButton_ = std::make_shared<platform::Button>(Rect{bw - 40, 0, 40, 40});
    closeButton_->setImage(ZVDialerResourceManager::sharedManager().getImageByName("contact_search_close@2x.png"),
                           platform::ControlState::Normal);
    // The insets leave 40 - 2 * 12.5 = 15 points for the picture, while the whole 40-point square
    // takes the tap.
    closeButton_->setImageEdgeInsets({12.5, 12.5, 12.5, 12.5});
    closeButton_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->removeView();
        },
        platform::ControlEvents::TouchUpInside);
    boardView_->addSubview(closeButton_);

    auto label = [&](const Rect& r, const std::string& text, double size, const char* style) {
        auto l = std::make_shared<platform::Label>(r);
        l->setFont(platform::Font::systemFont(size));
        l->setTextColor(nameStepColor(style));
        l->setText(text);
        boardView_->addSubview(l);
        return l;
    };
    label({20, 30, bw - 40, 24}, "最后一步", 24, "flow_inputname_view_title_color");
    label({20, 76, bw - 40, 20}, "请输入上方显示的完整账户名", 16, "flow_inputname_view_inputlabel_color");

    // The name is passed as the placeholder, not as text, so the user still has to type it.
    inputField_ = CustomInputTextFiled::initWithFrameAndPlaceHolderAndID({20, 106, 180, 40}, name, 0);
    inputField_->setCornerRadius(3);
    inputField_->addEditingChangedHandler([weak](platform::TextField&) {
        if (auto self = weak.lock()) self->onTextFieldChange();
    });
    boardView_->addSubview(inputField_);

    exchangeButton_ = std::make_shared<platform::Button>(Rect{206, 106, 66, 40});
    exchangeButton_->setTitle(std::string("提取"), platform::ControlState::Normal);
    exchangeButton_->titleLabel()->setFont(platform::Font::systemFont(16));
    exchangeButton_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    exchangeButton_->setBackgroundImage(nameStepButtonImage("flow_inputname_view_button_normal_image"),
                                        platform::ControlState::Normal);
    exchangeButton_->setBackgroundImage(nameStepButtonImage("flow_inputname_view_button_hl_image"),
                                        platform::ControlState::Highlighted);
    exchangeButton_->setBackgroundImage(nameStepButtonImage("flow_inputname_view_button_disable_image"),
                                        platform::ControlState::Disabled);
    exchangeButton_->setCornerRadius(3);
    exchangeButton_->setClipsToBounds(true);
    // The field starts empty; onTextFieldChange enables the button once there is text.
    exchangeButton_->setEnabled(false);
    platform::ReviewExemptions::exempt(
        exchangeButton_->titleLabel(), platform::kReviewContrast,
        "the design draws the extract title white on flow_inputname_view_button_disable_image while "
        "the button is disabled, until a name is typed");
    exchangeButton_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->exchangeFlow();
        },
        platform::ControlEvents::TouchUpInside);
    boardView_->addSubview(exchangeButton_);

    auto note = label({20, 166, bw - 40, 50},
                      "*由于淘宝账户安全策略，Zuvi无法获取您的账号信息，需要您手工输入完整账户名，以完成流量提取。", 12,
                      "flow_inputname_view_excuselabel_color");
    note->setNumberOfLines(3);

    // Short screens: the board rises with the keyboard.
    if (screenHeight() < 500) {
        observing_ = true;
        auto& center = platform::NotificationCenter::defaultCenter();
        // Uses the keyboard's own animation time, so that the board moves in step with it, or the
        // standard time when the notification carries none.
        auto duration = [](const platform::Notification& n) {
            const platform::Value& d = n.userInfo[platform::Keyboard::kAnimationDurationKey];
            return d.isNull() ? platform::Keyboard::kAnimationDuration : d.doubleValue();
        };
        center.addObserver(this, platform::Keyboard::kWillShowNotification, nullptr,
                           [weak, duration](const platform::Notification& n) {
                               if (auto self = weak.lock()) self->keyboardWillBeShown(duration(n));
                           });
        center.addObserver(this, platform::Keyboard::kWillHideNotification, nullptr,
                           [weak, duration](const platform::Notification& n) {
                               if (auto self = weak.lock()) self->keyboardWillBeHidden(duration(n));
                           });
    }
}

void FlowInputNameView::onTextFieldChange() {
    // Without this, typing while the request runs would enable the button again.
    if (sent_) return;  // one request per view
    exchangeButton_->setEnabled(!inputField_->text().empty());
}

void FlowInputNameView::exchangeFlow() {
    // Checks the button's conditions again, so a direct call cannot send twice or send an empty
    // name.
    if (sent_ || inputField_->text().empty()) return;
    sent_ = true;
    inputField_->resignFirstResponder();
    exchangeButton_->setEnabled(false);
    const Rect b = exchangeButton_->bounds();
    spinner_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::Gray);
    spinner_->setHidesWhenStopped(true);
    // The spinner takes the middle half of the button: 66 by 40 gives 33 by 20 at (16.5, 10).
    spinner_->setFrame({b.size.width / 4, b.size.height / 4, b.size.width / 2, b.size.height / 2});
    exchangeButton_->addSubview(spinner_);
    spinner_->startAnimating();
    recordNameStep("EV_FLOW_INPUTNAME_VIEW_SUBMIT_PRESS");

    // The queued work keeps the view (and the source page) until the answer is handled.
    auto self = std::static_pointer_cast<FlowInputNameView>(shared_from_this());
    // Name, amount and request function are copied before queuing, so the queue reads no field of
    // the view and later typing does not change what is sent.
    const std::string nick = inputField_->text();
    const int flow = flowNum_;
    auto ask = exchange();
    CalderFeatureExecutor::getQueue()->async([self = std::move(self), nick, flow, ask]() mutable {
        const int code = ask(nick, flow);
        // sync blocks the queue until the main thread is done, which keeps the captured reference
        // to self valid. The reset drops the queue's hold there, so if it is the last one, the
        // view is destroyed on the main thread. The outer lambda is mutable to allow that.
        platform::Queue::main()->sync([&self, code] {
            self->handleAnswer(code);
            self.reset();
        });
    });
}

// Runs even when the user has closed the view meanwhile, since the queued work still holds it. The
// outcome is handled the same way, and only removeView returns early.
void FlowInputNameView::handleAnswer(int code) {
    if (spinner_) spinner_->stopAnimating();
    const bool success = FlowInputResultView::isSuccessCode(code);
    recordNameStep(success ? "EV_FLOW_INPUTNAME_VIEW_SUBMIT_SUCCESS" : "EV_FLOW_INPUTNAME_VIEW_SUBMIT_FAIL");
    // A null source, or one that is not a web page, fails the cast and is left alone.
    if (success)
        if (auto web = std::dynamic_pointer_cast<HandlerWebViewController>(sourceCon_)) web->reload();
    // An expired login gets no result view: the stack goes back to its root, without animation,
    // before the login check starts.
    if (code == calder::code(calder::ServiceResult::LoginExpired)) {
        recordNameStep("EV_FLOW_RESULT_VIEW_CODE_4004");
        if (auto navigation = activeNavigationForNameStep()) navigation->popToRootViewController(false);
        LoginController::checkLoginWithDelegate(CallFlowPacketLoginController::withOrigin("pelham_webview_alert"));
    } else if (auto window = firstWindow()) {
        window->addSubview(
            FlowInputResultView::initWithFrameAndResultCode(platform::Screen::mainScreen().bounds(), code));
    }
    removeView();
}

void FlowInputNameView::removeView() {
    // Closes once: a close while the request runs leaves nothing for the answer to record.
    if (closed_) return;
    closed_ = true;
    if (inputField_->isEditing()) inputField_->resignFirstResponder();
    // An answered request also closes through here, so one of these events follows its success or
    // failure event, unless the view was closed earlier.
    recordNameStep(inputField_->text().empty() ? "EV_FLOW_INPUTNAME_VIEW_BACK_NO_INPUT"
                                               : "EV_FLOW_INPUTNAME_VIEW_BACK_HAS_INPUT");
    removeFromSuperview();
}

void FlowInputNameView::touchesBegan(const platform::TouchList&, const platform::Event&) {
    // A touch on the view itself only puts the keyboard away; it does not close the view.
    if (inputField_ && inputField_->isEditing()) inputField_->resignFirstResponder();
}

void FlowInputNameView::keyboardWillBeShown(double duration) {
    // A keyboard raised for some other field leaves the board where it is.
    if (!inputField_->isEditing()) return;
    Rect raised = boardFrame_;
    // The rise is taken from the built frame, not the current one, so a repeated notification does
    // not lift the board further: from y = 137 the target is 137 - kKeyboardRise each time.
    raised.origin.y -= kKeyboardRise;
    auto board = boardView_;
    platform::Animator::shared().animate(
        duration, 0, 0, [board, raised] { board->setFrame(raised); }, nullptr);
}

void FlowInputNameView::keyboardWillBeHidden(double duration) {
    if (!inputField_->isEditing()) return;
    // The animation holds the board rather than the view, so it does not depend on the view
    // staying alive.
    auto board = boardView_;
    const Rect built = boardFrame_;
    platform::Animator::shared().animate(
        duration, 0, 0, [board, built] { board->setFrame(built); }, nullptr);
}

void FlowInputNameView::drawRect(const Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    // The pointer stands on the board's top edge and points at the name on the page behind.
    const double base = boardFrame_.origin.y;
    ctx->setFillColor(platform::Color::whiteColor());
    ctx->setStrokeColor(platform::Color::whiteColor());
    ctx->beginPath();
    // With the board at y = 137 the triangle's foot runs from (40, 137) to (64, 137) and its tip
    // is at (52, 125), midway between them.
    ctx->moveTo(40, base);
    ctx->lineTo(64, base);
    ctx->lineTo(52, base - 12);
    ctx->closePath();
    ctx->drawPath(platform::PathDrawingMode::FillStroke);
}
