#pragma once
// A water layer of the balance circles: the region below the level, in the layer's colour,
// clipped to a circle. The level is in points above the bottom.
// Stand-in until app/account: the rippling sine curve of the wallet pages; this form keeps
// the level, records the ripple's start and stop and draws a flat fill.
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class FlowWaterWaveView : public platform::View {
public:
    static std::shared_ptr<FlowWaterWaveView> initWithFrameAndColorAndYAndAAndB(const platform::Rect& frame,
                                                                                const platform::Color& color, int level,
                                                                                float amplitude, float phase);
    using View::View;
    std::string className() const override { return "FlowWaterWaveView"; }

    float currentLinePointY() const { return level_; }
    void setCurrentLinePointY(float level);
    float amplitude() const { return amplitude_; }
    float phase() const { return phase_; }

    // The ripple: recorded only.
    void addTimer() { rippling_ = true; }
    void removeTimer() { rippling_ = false; }
    bool isRippling() const { return rippling_; }

    void drawRect(const platform::Rect& rect) override;

private:
    platform::Color color_ = platform::Color::whiteColor();
    float level_ = 0, amplitude_ = 1, phase_ = 0;
    bool rippling_ = false;
};
