#pragma once
// What the two sharing pop-ups share: a full-screen view dimmed to black at 0.7 with a
// white board that slides up from the bottom edge in 0.2 s and back down when closed (the
// pop-up then removes itself), closed by a plain tap above the board; a touch that moved
// does not close it. Main thread.
#include <memory>

#include "platform/ui/View.h"

class ShareBoardView : public platform::View {
public:
    using View::View;

    const std::shared_ptr<platform::View>& boardView() const { return boardView_; }
    // Slides the board in (made just below the bottom edge) and out.
    void showInAnimation();
    void showOutAnimation();
    // The board's top when it rests: the screen height less the board's height.
    double restingBoardTop() const;

    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    bool onTouchMove() const { return onTouchMove_; }

protected:
    // Makes the white board, below the frame's bottom edge.
    void makeBoard(double height);
    virtual void removeShareView() { showOutAnimation(); }

private:
    std::shared_ptr<platform::View> boardView_;
    bool onTouchMove_ = false;
};

// Sizes of the sharing pop-ups grow by 1.1 on screens wider than 320 points.
double shareScale();
