#pragma once
// A water layer of the balance circles: the region below a sine wave in the layer's colour,
// clipped to a circle. The level is the height of the wave's base line above the bottom, in
// points. While its timer runs (every 0.04 s) the amplitude swings between 1 and 3 (5 to
// 15 points) and the wave travels; setting the level does not redraw by itself, the next
// tick does. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform {
class Timer;
}  // namespace platform

class FlowWaterWaveView : public platform::View {
public:
    static constexpr double kTickSeconds = 0.04;

    static std::shared_ptr<FlowWaterWaveView> initWithFrameAndColorAndYAndAAndB(const platform::Rect& frame,
                                                                                const platform::Color& color, int level,
                                                                                float amplitude, float phase);
    using View::View;
    ~FlowWaterWaveView() override;
    std::string className() const override { return "FlowWaterWaveView"; }

    float currentLinePointY() const { return level_; }
    void setCurrentLinePointY(float level) { level_ = level; }
    // a and b.
    float amplitude() const { return a_; }
    float phase() const { return b_; }
    bool rising() const { return jia_; }

    // Starts (or restarts) the repeating tick on the current run loop; removeTimer stops it.
    void addTimer();
    void removeTimer();
    bool isRippling() const { return timer_ != nullptr; }
    // One tick: a moves by 0.1 towards its turning point, b by 0.1; then a redraw.
    void animateWave();

    // The closed outline of the water in a w × h rectangle: the wave's points
    // (x, 5·a·sin(π·x/P + 4·b/π) + h − level) for x = 0, 1, … w with P = 3w/4, then the
    // bottom corners and back to the base line's left end.
    static std::vector<platform::Point> waterOutline(double w, double h, double level, double a, double b);
    void drawRect(const platform::Rect& rect) override;

private:
    platform::Color color_ = platform::Color::whiteColor();
    float a_ = 1, b_ = 0;
    bool jia_ = false;
    float level_ = 0;
    std::shared_ptr<platform::Timer> timer_;
};
