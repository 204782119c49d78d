/*
 * Turns the code of an exchange answer into a pop-up: the code picks the title, the explanation,
 * the look of the confirm button and the names of the usage events. The static functions map a
 * code to a text key or an event name and touch no state; the view keeps its code and asks them
 * when it builds or records. The factory creates the view, builds its subviews and records that it
 * was shown, and leaves adding it to a parent to the caller. After that either button records its
 * events and takes the view off its parent.
 */
#include "app/rewards/ui/stream/FlowInputResultView.h"

#include "calder/ServiceResult.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// The box in points, with its top counted from the header bar's offset: an offset of 20 puts it
// from 137 to 353. The pointer in drawRect has its base at the same 117, so the two must move
// together.
constexpr double kBoxX = 16, kBoxTop = 117, kBoxW = 296, kBoxH = 216;

void record(const std::string& path) {
    DialerUsageRecord::recordpathValues(path, platform::Value::Dictionary{{"count", 1}});
}

// Codes with their own texts and events; ExchangeServiceBusy and LoginExpired share the
// general confirm and close events.
bool hasOwnEvents(int code) {
    using calder::ServiceResult;
    static constexpr ServiceResult kOwn[] = {
        ServiceResult::Success,
        ServiceResult::ExchangeAccepted,
        ServiceResult::ExchangeBalanceTooLow,
        ServiceResult::ExchangeRegionUnsupported,
        ServiceResult::ExchangeMonthlyLimit,
        ServiceResult::ExchangeAccountWrong,
        ServiceResult::ExchangeAccountTaken,
        ServiceResult::ExchangeAmountInvalid,
        ServiceResult::ExchangeOfferEnded,
    };
    for (auto r : kOwn)
        if (calder::is(code, r)) return true;
    return false;
}

// Wider than hasOwnEvents by two codes. For those two the explanation key and the shown event
// carry the code's number, while the confirm and close events end in ELSE.
bool hasOwnText(int code) {
    return hasOwnEvents(code) || calder::is(code, calder::ServiceResult::ExchangeServiceBusy) ||
           calder::is(code, calder::ServiceResult::LoginExpired);
}

// Texts of the default table, empty when the key is missing.
std::string text(const std::string& key) {
    // The lookup hands back the key itself for a missing entry, so an equal result becomes an
    // empty text and the raw key never reaches a label.
    const std::string s = platform::L(key);
    return s == key ? std::string() : s;
}

}  // namespace

bool FlowInputResultView::isSuccessCode(int code) {
    return calder::is(code, calder::ServiceResult::Success) ||
           calder::is(code, calder::ServiceResult::ExchangeAccepted);
}

std::string FlowInputResultView::explanationKey(int code) {
    // Success has to be tested first: hasOwnText is also true for the two success codes and would
    // give them an error key. Codes in neither group share one general text.
    if (isSuccessCode(code)) return "taobao_exchange_success_" + std::to_string(code);
    if (hasOwnText(code)) return "taobao_exchange_error_" + std::to_string(code);
    return "taobao_exchange_error_else";
}

std::string FlowInputResultView::shownEvent(int code) {
    return "EV_FLOW_RESULT_VIEW_CODE_" + (hasOwnText(code) ? std::to_string(code) : std::string("ELSE"));
}

std::string FlowInputResultView::confirmEvent(int code) {
    return "EV_FLOW_RESULT_VIEW_SURE_BUTTON_CODE_" + (hasOwnEvents(code) ? std::to_string(code) : std::string("ELSE"));
}

std::string FlowInputResultView::closeEvent(int code) {
    return "EV_FLOW_RESULT_VIEW_X_PRESS_CODE_" + (hasOwnEvents(code) ? std::to_string(code) : std::string("ELSE"));
}

FlowInputResultView::FlowInputResultView(const platform::Rect& frame, int resultCode)
    : View(frame), resultCode_(resultCode) {}

std::shared_ptr<FlowInputResultView> FlowInputResultView::initWithFrameAndResultCode(const platform::Rect& frame,
                                                                                     int resultCode) {
    // The view must belong to a shared_ptr before build runs, because build calls
    // shared_from_this; the constructor could not do this work. A view made with the constructor
    // alone has null labels and buttons.
    auto view = std::make_shared<FlowInputResultView>(frame, resultCode);
    view->build();
    record(shownEvent(resultCode));
    return view;
}

void FlowInputResultView::build() {
    const double top = headerBarTopOffset();
    setBackgroundColor(platform::Color::rgba(0, 0, 0, 0.3));
    auto box = std::make_shared<platform::View>(platform::Rect{kBoxX, top + kBoxTop, kBoxW, kBoxH});
    box->setBackgroundColor(platform::Color::whiteColor());
    box->setClipsToBounds(true);
    box->setCornerRadius(3);
    addSubview(box);
    // The view owns its buttons, so their handlers hold it weakly; a strong capture would form a
    // cycle and keep the pop-up alive after its removal.
    std::weak_ptr<FlowInputResultView> weak = std::static_pointer_cast<FlowInputResultView>(shared_from_this());

    close_ = std::make_shared<platform::Button>(platform::Rect{kBoxW - 40, 0, 40, 40});
    // 12.5 points on each side of the 15-point picture centre it in the 40-point button, so the
    // touch area is larger than the cross.
    auto cross = std::make_shared<platform::ImageView>(platform::Rect{12.5, 12.5, 15, 15});
    cross->setImage(ZVDialerResourceManager::getImage("contact_search_close@2x.png"));
    close_->addSubview(cross);
    close_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->removeView();
        },
        platform::ControlEvents::TouchUpInside);
    box->addSubview(close_);

    title_ = std::make_shared<platform::Label>(platform::Rect{20, 30, kBoxW - 40, 24});
    title_->setBackgroundColor(platform::Color::clearColor());
    title_->setFont(platform::Font::systemFont(24));
    box->addSubview(title_);

    explanation_ = std::make_shared<platform::Label>(platform::Rect{20, 76, kBoxW - 40, 40});
    explanation_->setBackgroundColor(platform::Color::clearColor());
    explanation_->setNumberOfLines(2);
    explanation_->setFont(platform::Font::systemFont(16));
    box->addSubview(explanation_);

    // Ends at 198 of the box's 216 points, which leaves 18 below it. Clipping makes the background
    // images follow the rounded corners.
    sure_ = std::make_shared<platform::Button>(platform::Rect{20, 138, kBoxW - 40, 60});
    sure_->setClipsToBounds(true);
    sure_->setCornerRadius(3);
    sure_->setTitle(text("taobao_sure_button"), platform::ControlState::Normal);
    sure_->titleLabel()->setFont(platform::Font::systemFont(16));
    sure_->setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    sure_->addTarget(
        shared_from_this(),
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->sureAction();
        },
        platform::ControlEvents::TouchUpInside);
    box->addSubview(sure_);

    const bool success = isSuccess();
    // The skin's colour wins; the fixed green or red is used only when the skin has none for the
    // style.
    title_->setTextColor(
        ZVDialerResourceManager::getColorForStyle(success ? "flow_inputresult_view_excuselabel_color"
                                                          : "flow_inputresult_view_excuselabel_error_color")
            .value_or(success ? platform::Color::rgba(0.3, 0.69, 0.31) : platform::Color::rgba(0.9, 0.2, 0.2)));
    title_->setText(text(success ? "taobao_exchange_success" : "taobao_exchange_fail"));
    explanation_->setText(text(explanationKey(resultCode_)));
    if (success)
        setButtonStyles("flow_inputname_view_button_normal_image", "flow_inputname_view_button_hl_image");
    else
        setButtonStyles("flow_inputresult_view_errorbutton_normal_image",
                        "flow_inputresult_view_errorbutton_normal_hl_image");
}

// A style gives a picture, or a colour drawn as a plain picture.
void FlowInputResultView::setButtonStyles(const std::string& normal, const std::string& highlighted) {
    // The names are kept for the getters; the pictures themselves go only to the button.
    normalStyle_ = normal;
    highlightedStyle_ = highlighted;
    auto image = [](const std::string& style) -> std::shared_ptr<platform::Image> {
        const ZVSkinResource r = ZVDialerResourceManager::sharedManager().getResourceByStyle(style);
        // A picture wins over a colour when the resource has both; with neither, the button is
        // handed a null image for that state.
        if (r.image) return r.image;
        if (r.color) return FunctionUtility::imageWithColor(*r.color);
        return nullptr;
    };
    sure_->setBackgroundImage(image(normal), platform::ControlState::Normal);
    sure_->setBackgroundImage(image(highlighted), platform::ControlState::Highlighted);
}

void FlowInputResultView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    // The pointer is drawn on the layer itself, outside the box: a triangle 24 points wide and 12
    // high, from x 40 to 64 with its tip at 52. With an offset of 20 the tip is at 125 and the
    // base at 137, on the top edge of the box.
    const double top = headerBarTopOffset();
    ctx->setFillColor(platform::Color::whiteColor());
    ctx->setStrokeColor(platform::Color::whiteColor());
    ctx->beginPath();
    ctx->moveTo(40, top + 117);
    ctx->lineTo(52, top + 105);
    ctx->lineTo(64, top + 117);
    ctx->closePath();
    ctx->drawPath(platform::PathDrawingMode::FillStroke);
}

void FlowInputResultView::sureAction() {
    // Removal from the parent may drop the last other reference, so this one keeps the view alive
    // until the method returns.
    auto keep = std::static_pointer_cast<FlowInputResultView>(shared_from_this());
    record(isSuccess() ? "EV_FLOW_RESULT_VIEW_SUCCESS_SURE_BUTTON_PRESS"
                       : "EV_FLOW_RESULT_VIEW_FAIL_SURE_BUTTON_PRESS");
    // Each press gives two events, first the general one for the outcome and then the one for the
    // code.
    record(confirmEvent(resultCode_));
    removeFromSuperview();
}

void FlowInputResultView::removeView() {
    auto keep = std::static_pointer_cast<FlowInputResultView>(shared_from_this());
    // A failure's close records only its close event.
    if (isSuccess()) record("EV_FLOW_RESULT_VIEW_SUCCESS_X_PRESS");
    record(closeEvent(resultCode_));
    removeFromSuperview();
}
