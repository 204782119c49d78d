/*
 * Covers the screen with a dimmed view holding a white box, placed in the application's first
 * window by showAlertTitle. The factory stacks the parts from top to bottom with a running y and
 * sizes the box last, once that sum is known. Both buttons and the background notification end in
 * removeFromSuperview; the left button alone writes the flag named by the key first. The closures
 * reach the view weakly, so being in the window does not depend on them.
 */
#include "app/account/ui/alerts/CheckboxAlertView.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/AppContext.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {
platform::Font light(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

// The palette name is resolved to a colour once, when the label is made.
std::shared_ptr<platform::Label> centredLabel(const platform::Rect& frame, const std::string& text, double size,
                                              const char* palette) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setText(text);
    label->setFont(light(size));
    label->setTextColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(palette)));
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}
}  // namespace

std::shared_ptr<CheckboxAlertView> CheckboxAlertView::initWithTitleAndKey(const std::string& title,
                                                                          const std::string& key) {
    double sw = screenWidth(), sh = screenHeight();
    auto v = std::make_shared<CheckboxAlertView>(platform::Rect{0, 0, sw, sh});
    v->key_ = key;
    v->setBackgroundColor(platform::Color::blackColor().withAlpha(0.7));
    // The comparison is strict: a width of 320 keeps 1.0 and a box of 280, while 375 gives 1.1 and
    // a box of 308.
    const double k = sw > 320 ? 1.1 : 1.0;
    const double bw = 280 * k;

    // The height is unknown until the parts are stacked, so the box starts at zero height and gets
    // its real frame at the end.
    v->boxView_ = std::make_shared<platform::View>(platform::Rect{(sw - bw) / 2, 0, bw, 0});
    v->boxView_->setBackgroundColor(platform::Color::whiteColor());
    v->boxView_->setClipsToBounds(true);
    v->boxView_->setCornerRadius(4);
    v->addSubview(v->boxView_);

    // At scale 1 y runs from 30 for the title to 85 for the second line, 131 for the buttons and
    // 197 for the finished height.
    double y = 30 * k;
    v->titleLabel_ = centredLabel({0, y, bw, 25 * k}, title, 24 * k, "zv_color_green_500");
    v->boxView_->addSubview(v->titleLabel_);
    y += 25 * k + 30 * k;
    v->subLabel_ =
        centredLabel({20 * k, y, bw - 40 * k, 16 * k}, "恭喜您获得今日启动奖励", 15 * k, "zv_color_grey_600");
    v->boxView_->addSubview(v->subLabel_);
    y += 16 * k + 30 * k;

    // The view owns its buttons and they own their closures, so a strong capture would keep the
    // view alive for good.
    std::weak_ptr<CheckboxAlertView> weak = v;
    // At scale 1 this button spans x 20 to 130 and the other 150 to 260, leaving 20 points at each
    // side and between them.
    v->leftButton_ = ZVButton::initWithFrame({20 * k, y, bw / 2 - 30 * k, 46 * k}, 0, "不再弹框");
    v->leftButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onLeftbutton();
        },
        platform::ControlEvents::TouchUpInside);
    v->boxView_->addSubview(v->leftButton_);
    v->sureButton_ = ZVButton::initWithFrame({bw / 2 + 10 * k, y, bw / 2 - 30 * k, 46 * k}, 1, "关闭");
    v->sureButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->onSurebutton();
        },
        platform::ControlEvents::TouchUpInside);
    v->boxView_->addSubview(v->sureButton_);
    y += 46 * k + 20 * k;
    v->boxView_->setFrame({(sw - bw) / 2, (sh - y) / 2, bw, y});

    platform::NotificationCenter::defaultCenter().addObserver<CheckboxAlertView>(
        v, N_APP_DID_ENTER_BACKGROUND, nullptr,
        [](CheckboxAlertView& self, const platform::Notification&) { self.onEnterbackground(); });
    return v;
}

void CheckboxAlertView::showAlertTitle(const std::string& title, const std::string& key) {
    auto windows = platform::Application::sharedApplication().windows();
    // Checked before anything is built, so without a window no view is made and no observer is
    // registered.
    if (windows.empty()) return;
    auto view = initWithTitleAndKey(title, key);
    windows.front()->addSubview(view);
    windows.front()->bringSubviewToFront(view.get());
}

// Removal goes by raw pointer, because shared_from_this no longer works during destruction.
CheckboxAlertView::~CheckboxAlertView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// A key missing from the catalogue stores nothing, and the result of the write is dropped; the
// alert closes in each case.
void CheckboxAlertView::onLeftbutton() {
    // The key is the catalogue entry of the flag the caller named.
    if (auto entry = UserDefaultsCatalogue::find(key_))
        (void)UserDefaultsCatalogue::writeValue(*entry, platform::Value(true));  // a bool entry takes a bool
    removeFromSuperview();
}

void CheckboxAlertView::onSurebutton() { removeFromSuperview(); }

void CheckboxAlertView::onEnterbackground() {
    // On the main thread the view is removed at once rather than a queue turn later.
    if (platform::Queue::main()->isCurrent()) {
        removeFromSuperview();
        return;
    }
    // Posted on another thread: the view goes on the main thread.
    std::weak_ptr<CheckboxAlertView> weak = std::static_pointer_cast<CheckboxAlertView>(shared_from_this());
    // The alert may be closed and freed before the block runs, hence the weak pointer.
    platform::Queue::main()->async([weak] {
        if (auto self = weak.lock()) self->removeFromSuperview();
    });
}
