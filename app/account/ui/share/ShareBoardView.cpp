/*
 * Animates a board over a dimmed view and decides which touches close it. A derived pop-up calls
 * makeBoard first, then showInAnimation; until the board exists, both animations and the closing
 * tap do nothing. A closing tap goes through the virtual removeShareView, which by default runs
 * showOutAnimation and so takes the view off its superview.
 */
#include "app/account/ui/share/ShareBoardView.h"

#include "app/uikit/ScreenMetrics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Touch.h"

namespace {
const platform::Color kShareDim = platform::Color::blackColor().withAlpha(0.7);
}

double shareScale() { return screenWidth() > 320 ? 1.1 : 1.0; }

void ShareBoardView::makeBoard(double height) {
    const platform::Rect frame = this->frame();
    boardView_ = std::make_shared<platform::View>(platform::Rect{0, frame.size.height, frame.size.width, height});
    boardView_->setBackgroundColor(platform::Color::whiteColor());
    setBackgroundColor(kShareDim);
    addSubview(boardView_);
}

double ShareBoardView::restingBoardTop() const {
    // With a 700-point screen, a 300-point board and an offset of 20, the top is 400.
    return screenHeight() - boardView_->frame().size.height - 20 + headerBarTopOffset();
}

void ShareBoardView::showInAnimation() {
    if (!boardView_) return;
    auto board = boardView_;
    platform::View::animateWithDuration(0.2, 0, platform::AnimationOption::CurveLinear, [this, board] {
        setBackgroundColor(platform::Color::clearColor());
        platform::Rect r = board->frame();
        r.origin.y = screenHeight();
        board->setFrame(r);
        setBackgroundColor(kShareDim);
        r.origin.y = restingBoardTop();
        board->setFrame(r);
    });
}

void ShareBoardView::showOutAnimation() {
    if (!boardView_) return;
    // The completion holds this reference, so the view lives until it has been removed. It needs a
    // view owned by a shared_ptr.
    auto self = std::static_pointer_cast<platform::View>(shared_from_this());
    auto board = boardView_;
    platform::View::animateWithDuration(
        0.2, 0, platform::AnimationOption::CurveLinear,
        [this, board] {
            platform::Rect r = board->frame();
            r.origin.y = screenHeight();
            board->setFrame(r);
            setBackgroundColor(platform::Color::clearColor());
        },
        [self](bool) { self->removeFromSuperview(); });
}

void ShareBoardView::touchesMoved(const platform::TouchList&, const platform::Event&) { onTouchMove_ = true; }

void ShareBoardView::touchesEnded(const platform::TouchList& touches, const platform::Event&) {
    const bool moved = onTouchMove_;
    // Reset before the early return, so that one drag does not block the next tap.
    onTouchMove_ = false;
    if (touches.empty() || !boardView_) return;
    const double y = touches.front()->locationInView(this).y;
    if (y < screenHeight() - boardView_->frame().size.height && !moved) removeShareView();
}
