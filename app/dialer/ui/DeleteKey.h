#pragma once
// The delete key of the call-and-delete bar: a tap deletes one character, a long press or
// a release more than 65 points left of the touch-down clears the input. Its touches are
// not passed on.
#include "app/dialer/ui/SuperKey.h"

class DeleteKey : public SuperKey {
public:
    static constexpr double kClearSlide = 65;

    explicit DeleteKey(const platform::Rect& frame) : SuperKey(frame) {}
    std::string className() const override { return "DeleteKey"; }

    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void endClickKeyPad() override;
    void doWhenPress() override;
    void doWhenSlide() override;
    void doWhenLongPress() override;
    void drawRect(const platform::Rect& rect) override;
    bool selfSkinChange(const std::string& style) override;

    platform::Point begin_point, end_point;
};
