/*
 * Builds a dimmed view over the whole screen with a small panel and puts it in the application's
 * first window. Either button or a move to the background takes it out again, and one button also
 * stores true under the key. The key is only written here, never read, so a caller who wants to
 * respect the user's choice has to check it before asking for the alert.
 */
#include "app/uikit/CheckboxAlertView.h"

#include "app/foundation/UserDefaultsManager.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "platform/foundation/Localization.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

std::shared_ptr<CheckboxAlertView> CheckboxAlertView::initWithTitle(const std::string& title, const std::string& key) {
    auto v = std::make_shared<CheckboxAlertView>(platform::Rect{0, 0, screenWidth(), screenHeight()});
    v->key_ = key;
    v->setBackgroundColor(platform::Color::blackColor().withAlpha(0.5));
    // The panel is centred: on a 320 by 480 screen it starts at x = (320 - 270) / 2 = 25 and y =
    // (480 - 150) / 2 = 165. The title and the buttons are placed relative to the panel, not to
    // the screen.
    double w = 270, h = 150;
    auto panel = std::make_shared<platform::View>(
        platform::Rect{(screenWidth() - w) / 2, (screenHeight() - h) / 2, w, h});
    panel->setBackgroundColor(platform::Color::whiteColor());
    panel->setCornerRadius(8);
    panel->setClipsToBounds(true);
    v->addSubview(panel);
    v->titleLabel_ = std::make_shared<platform::Label>(platform::Rect{15, 15, w - 30, 60});
    // Zero means no limit on lines, so a long title wraps within the label.
    v->titleLabel_->setNumberOfLines(0);
    v->titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    v->titleLabel_->setText(title);
    panel->addSubview(v->titleLabel_);

    // The view owns the buttons and the buttons own their actions, so a strong pointer in an
    // action would form a cycle and the view would never be freed.
    std::weak_ptr<CheckboxAlertView> weak = v;
    // Each button is 270 / 2 - 15 = 120 wide. With x at 10 and 140 they cover 10 to 130 and 140 to
    // 260, which leaves 10 between them and at both sides.
    auto make = [&](const std::string& text, double x) {
        auto b = std::make_shared<platform::Button>(platform::Rect{x, h - 50, w / 2 - 15, 40});
        b->setTitle(text, platform::ControlState::Normal);
        b->setTitleColor(platform::Color::rgba(0, 0.48, 1), platform::ControlState::Normal);
        panel->addSubview(b);
        return b;
    };
    v->dontShow_ = make(platform::L("Don't show again"), 10);
    v->close_ = make(platform::L("Close"), w / 2 + 5);
    v->dontShow_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            // The locked pointer keeps the view alive through the removal, which may drop the last
            // other reference.
            auto self = weak.lock();
            if (!self) return;
            UserDefaultsManager::setBoolValueForKey(true, self->key_);
            self->removeFromSuperview();
        },
        platform::ControlEvents::TouchUpInside);
    v->close_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->removeFromSuperview();
        },
        platform::ControlEvents::TouchUpInside);
    platform::NotificationCenter::defaultCenter().addObserver<CheckboxAlertView>(
        v, N_APP_DID_ENTER_BACKGROUND, nullptr,
        [](CheckboxAlertView& self, const platform::Notification&) {
            // Posted on any thread; the view goes on the main thread.
            auto weak = std::weak_ptr<CheckboxAlertView>(std::static_pointer_cast<CheckboxAlertView>(self.shared_from_this()));
            // The queued block holds the view weakly too, so a view that has been closed and freed
            // in the meantime is left alone.
            platform::Queue::main()->async([weak] {
                if (auto view = weak.lock()) view->removeFromSuperview();
            });
        });
    return v;
}

void CheckboxAlertViewHandler::showAlertTitle(const std::string& title, const std::string& key) {
    auto windows = platform::Application::sharedApplication().windows();
    // Without a window the request is dropped, not kept for later.
    if (windows.empty()) return;
    auto view = CheckboxAlertView::initWithTitle(title, key);
    windows.front()->addSubview(view);
    windows.front()->bringSubviewToFront(view.get());
}
