/*
 * Keeps a single guide overlay and its lifetime: a non-null view_ means one is showing, and
 * further requests are ignored.
 */
#include "app/presentation/ui/DialerGuideAnimationManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

std::shared_ptr<DialerGuideAnimationManager> DialerGuideAnimationManager::instance() {
    static const auto manager = std::make_shared<DialerGuideAnimationManager>();
    return manager;
}

void DialerGuideAnimationManager::showDialerGuideAnimation() {
    if (view_) return;
    const auto windows = platform::Application::sharedApplication().windows();
    // Checked before view_ is set, so a call made without windows leaves a later one free to try.
    if (windows.empty()) return;
    view_ = DialerGuideAnimationView::init();
    view_->setDelegate(std::weak_ptr<DialerGuideAnimationViewDelegate>(shared_from_this()));
    windows.front()->addSubview(view_);
    windows.front()->bringSubviewToFront(view_.get());
}

void DialerGuideAnimationManager::onEscapeButtonPressed() {
    // Emptying view_ first makes a repeated call return early.
    auto view = std::move(view_);
    if (!view) return;
    view->cancel();
    view->removeFromSuperview();
}
