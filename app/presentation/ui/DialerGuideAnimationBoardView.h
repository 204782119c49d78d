#pragma once
// The bubble of the dial-pad search guide that shows the letter a press types, over its key:
// it fades in while rising 20 points, stays 0.8 s and then tells its delegate and goes.
#include <memory>
#include <string>

#include "app/presentation/ui/DialerGuideSteps.h"
#include "platform/ui/View.h"

class DialerGuideAnimationBoardViewDelegate {
public:
    virtual ~DialerGuideAnimationBoardViewDelegate() = default;
    virtual void onAnimationStop() = 0;
};

class DialerGuideAnimationBoardView : public platform::View {
public:
    static std::shared_ptr<DialerGuideAnimationBoardView> initWithFrameAndTitleAndTag(const platform::Rect& frame,
                                                                                      const std::string& title,
                                                                                      int tag);
    explicit DialerGuideAnimationBoardView(const platform::Rect& frame);
    std::string className() const override { return "DialerGuideAnimationBoardView"; }
    std::string describeContent() const override;

    void startAnimation();
    void stopAnimation();
    // Stops every pending step (the guide is taken away).
    void cancel();

    void setDelegate(std::weak_ptr<DialerGuideAnimationBoardViewDelegate> d) { delegate_ = std::move(d); }
    int keyTag() const { return tag_; }
    const std::string& title() const { return title_; }

private:
    int tag_ = 0;
    std::string title_;
    std::weak_ptr<DialerGuideAnimationBoardViewDelegate> delegate_;
    DialerGuideSteps steps_;
};
