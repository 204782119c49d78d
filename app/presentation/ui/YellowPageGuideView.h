#pragma once
// A picture over its frame that points from the dial page to the local-services directory;
// a touch removes it and posts N_YELLOWPAGE_DUIDEVIEW_REMOVED_FROM_SUPERVIEW. Main thread.
#include <memory>
#include <string>

#include "platform/ui/View.h"

inline constexpr const char* N_YELLOWPAGE_DUIDEVIEW_REMOVED_FROM_SUPERVIEW =
    "N_YELLOWPAGE_DUIDEVIEW_REMOVED_FROM_SUPERVIEW";

class YellowPageGuideView : public platform::View {
public:
    static std::shared_ptr<YellowPageGuideView> initWithFrame(const platform::Rect& frame);
    explicit YellowPageGuideView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "YellowPageGuideView"; }
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
};
