#pragma once
// A full-screen dark cover with a white speech bubble whose right-angled tail points at one
// spot (the guide point); a touch anywhere takes it away. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

class CommonCoverGuide : public platform::View {
public:
    // The caller adds it to a view that covers the screen from its origin.
    static std::shared_ptr<CommonCoverGuide> initWithBardisplayAndGuidePoint(const std::string& text,
                                                                             platform::Point point);
    CommonCoverGuide(const std::string& text, platform::Point point);
    std::string className() const override { return "CommonCoverGuide"; }
    std::string describeContent() const override;

    void drawRect(const platform::Rect& rect) override;
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;

    // The bubble's outline from the tail's tip, and where its text goes.
    std::vector<platform::Point> bubblePolygon() const;
    platform::Rect textRect() const;
    // The system font at 17 points on a 360-point-wide screen, scaled by the width.
    static platform::Font bubbleFont();

    const std::string& text() const { return text_; }
    platform::Point point() const { return point_; }
    platform::Size textSize() const { return textSize_; }
    double rightWidth() const { return rightWidth_; }

private:
    std::string text_;
    platform::Point point_;
    platform::Size textSize_;
    double rightWidth_ = 0;
};
