#pragma once
// The banner row of the home page: a strip of banner pictures that moves on by itself every
// 5 s and wraps around endlessly either way, with a page indicator in the lower right
// corner; a tap opens the link of the banner in view. The pictures are the cache files the
// data updater stored; the row is shown only while the current banner's picture is there.
// The strip is a three-page ring: the middle page is always in view, and after a move the
// pictures rotate and the strip jumps back to the middle. `current` of the group is the only
// record of the banner in view, so rows rebuilt from one group continue where they were.
#include <memory>

#include "app/localservices/IndexData.h"
#include "app/localservices/ui/YPUIView.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"

class BannerScrollView : public YPUIScrollView, public platform::ScrollViewDelegate {
public:
    static constexpr int kTag = 2;

    explicit BannerScrollView(const platform::Rect& frame) : YPUIScrollView(frame) {}
    ~BannerScrollView() override;
    static std::shared_ptr<BannerScrollView> initWithFrame(const platform::Rect& frame,
                                                           std::shared_ptr<SectionGroup> group,
                                                           std::shared_ptr<platform::PageControl> pageControl);
    std::string className() const override { return "BannerScrollView"; }

    // Shows the group: the pictures before, of and after the current banner.
    void drawView(std::shared_ptr<SectionGroup> group);
    std::shared_ptr<platform::Image> previosImage() const;
    std::shared_ptr<platform::Image> nextImage() const;
    // The timer's move: one page on, animated.
    void automaticScrollView();
    // After a move: the banner in view follows the page the strip rests on, the pictures
    // rotate and the strip jumps back to the middle page.
    void scrollOffsetReset();
    void doClick() override;
    void drawRect(const platform::Rect& rect) override;

    // ScrollViewDelegate (the strip is its own).
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override { scrollOffsetReset(); }
    void scrollViewDidEndScrollingAnimation(platform::ScrollView&) override { scrollOffsetReset(); }

    const std::shared_ptr<SectionGroup>& item() const { return item_; }
    bool isLoop() const { return isLoop_; }
    double frameWidth() const { return frameWidth_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<platform::ImageView>& leftView() const { return leftView_; }
    const std::shared_ptr<platform::ImageView>& centerView() const { return centerView_; }
    const std::shared_ptr<platform::ImageView>& rightView() const { return rightView_; }
    // The automatic move's timer: none with a single banner, and none while the strip is
    // off the screen (it stops when the strip leaves the window or goes).
    const std::shared_ptr<platform::Timer>& repeatingTimer() const { return repeatingTimer_; }
    int32_t animationDuration() const { return animationDuration_; }

protected:
    void willMoveToWindow(platform::Window* newWindow) override;
    void didMoveToWindow() override;

private:
    void initSubViews(const platform::Rect& frame);
    void startTimer();
    void stopTimer();
    std::shared_ptr<platform::Image> imageAt(int32_t index) const;
    int32_t count() const;

    double frameWidth_ = 0;
    bool isLoop_ = false;
    std::shared_ptr<SectionGroup> item_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<platform::ImageView> leftView_, centerView_, rightView_;
    std::shared_ptr<platform::Timer> repeatingTimer_;
    int32_t animationDuration_ = 5;
};

class BannerRowView : public platform::View {
public:
    static constexpr int kTag = 2;
    static constexpr double kRowHeight = 100;

    explicit BannerRowView(const platform::Rect& frame) : platform::View(frame) {}
    static std::shared_ptr<BannerRowView> initWithFrame(const platform::Rect& frame,
                                                        std::shared_ptr<SectionGroup> group);
    std::string className() const override { return "BannerRowView"; }

    void resetWithBannerData(std::shared_ptr<SectionGroup> group);
    // The current banner's picture is in the image cache.
    static bool checkImageReady(const SectionGroup& group);

    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<BannerScrollView>& scrollView() const { return scrollView_; }

private:
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<BannerScrollView> scrollView_;
};
