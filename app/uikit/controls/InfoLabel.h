#pragma once
// A plain info text: `info` drawn 10 points down in a 20-point system font, left-aligned,
// clipped, in the context's current fill colour.
#include <memory>
#include <string>

#include "platform/ui/View.h"

class InfoLabel : public platform::View {
public:
    explicit InfoLabel(const platform::Rect& frame);
    static std::shared_ptr<InfoLabel> initInfoLabelWithFrameWithInfo(const platform::Rect& frame,
                                                                     const std::string& info);
    std::string className() const override { return "InfoLabel"; }

    const std::string& info() const { return info_; }
    void setInfo(const std::string& info) {
        info_ = info;
        setNeedsDisplay();
    }
    void drawRect(const platform::Rect& rect) override;

private:
    std::string info_;
};
