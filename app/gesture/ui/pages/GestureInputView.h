#pragma once
// The editor's drawing board: one stroke at a time, recorded point by point in the board's
// coordinates and drawn as a 5-point line, with the hint "Add in dialpad area" over it. It
// tells its owner when a stroke begins and ends; checking is the owner's business.
// Main thread.
#include <memory>
#include <string>

#include "app/gesture/Gesture.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

class GestureInputDelegate {
public:
    virtual ~GestureInputDelegate() = default;
    // The stroke ended, or points were put on the board by code.
    virtual void didFinishDraw() {}
    virtual void beginDraw() {}
};

class GestureInputView : public platform::View {
public:
    static constexpr double kLineWidth = 5;

    explicit GestureInputView(const platform::Rect& frame);
    // The board with its hint.
    static std::shared_ptr<GestureInputView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "GestureInputView"; }

    Strokie& stroke() { return stroke_; }
    const Strokie& stroke() const { return stroke_; }
    void setDelegate(std::weak_ptr<GestureInputDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<platform::Label>& hintLabel() const { return hint_; }

    // Redraws the line from the stroke's points and reports the end of a stroke.
    void refreshDraw();
    // Clears the line and the stroke.
    void refreshGestureInputView();

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;

private:
    void finish();

    Strokie stroke_;
    std::weak_ptr<GestureInputDelegate> delegate_;
    platform::Color strokeColor_;
    std::shared_ptr<platform::Label> hint_;
};
