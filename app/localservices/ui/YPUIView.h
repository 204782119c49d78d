#pragma once
// The pressable base views of the local-services home page. Cells draw themselves and react
// to a tap without being buttons: a pressed look that follows the finger (read `pressed` in
// drawRect) and one `doClick` 0.1 s after the lift, when the home page's click guard lets it
// through (at most one click per half second across the page).
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/web/QXUrl.h"
#include "platform/ui/Color.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

// The layout scale of the home-page views: max(screen width / 360, 1).
double ypLayoutScale();
// Three columns across a row of that width, left to right without gaps: the whole third,
// the first (width mod 3) columns one point wider.
std::array<platform::Rect, 3> ypThreeColumns(const platform::Rect& container);

// Opens a link of the home page in a new local-services page. Tests put a recorder in
// place (an empty function restores the page).
void ypOpenLink(const QXUrl& link);
void ypSetLinkOpenerForTesting(std::function<void(const QXUrl&)> opener);

// The press-and-click rule both bases share.
class YPPressTracker {
public:
    // Each returns true when the pressed look changed (the view redraws).
    bool began(platform::Point location);
    bool moved(platform::Point location);
    // True when the finger lifted while pressed: the caller schedules the click.
    bool ended() const { return pressed; }
    bool cancelled();
    // The square the finger may move in without ending the press.
    platform::Rect toleranceSquare() const;

    bool pressed = false;
    platform::Point startPoint;
    // Seconds between the lift and the click.
    static constexpr double kClickDelay = 0.1;
};

class YPUIView : public platform::View {
public:
    YPUIView() = default;
    explicit YPUIView(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "YPUIView"; }

    bool pressed() const { return press_.pressed; }
    void setPressed(bool pressed) { press_.pressed = pressed; }
    platform::Point startPoint() const { return press_.startPoint; }
    // The click; nothing in the base.
    virtual void doClick() {}

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;

private:
    YPPressTracker press_;
};

class YPUIScrollView : public platform::ScrollView {
public:
    YPUIScrollView() = default;
    explicit YPUIScrollView(const platform::Rect& frame) : platform::ScrollView(frame) {}
    std::string className() const override { return "YPUIScrollView"; }

    bool pressed() const { return press_.pressed; }
    void setPressed(bool pressed) { press_.pressed = pressed; }
    platform::Point startPoint() const { return press_.startPoint; }
    virtual void doClick() {}

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;

private:
    YPPressTracker press_;
};

// A view painted in one of two colours by a pressed flag; it dispatches no click.
class YPBaseButton : public platform::View {
public:
    YPBaseButton() = default;
    explicit YPBaseButton(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "YPBaseButton"; }

    std::optional<platform::Color> bgColor() const { return bgColor_; }
    void setBgColor(std::optional<platform::Color> c) { bgColor_ = c; }
    std::optional<platform::Color> highlightBgColor() const { return highlightBgColor_; }
    void setHighlightBgColor(std::optional<platform::Color> c) { highlightBgColor_ = c; }
    bool isPressed() const { return pressed_; }
    // The colour drawn now.
    platform::Color currentFill() const;

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;
    void drawRect(const platform::Rect& rect) override;

private:
    bool pressed_ = false;
    std::optional<platform::Color> bgColor_;
    std::optional<platform::Color> highlightBgColor_;
};
