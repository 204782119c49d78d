#pragma once
// The call key of the call-and-delete bar: a tap calls the dial input with its letters
// turned into digits; a held key (0.6 s) calls nothing.
#include "app/dialer/ui/SuperKey.h"

class CallKey : public SuperKey {
public:
    explicit CallKey(const platform::Rect& frame) : SuperKey(frame) {}
    std::string className() const override { return "CallKey"; }

    void doWhenPress() override;
    void drawRect(const platform::Rect& rect) override;
    bool selfSkinChange(const std::string& style) override;

    std::shared_ptr<platform::Image> callIcon;
};
