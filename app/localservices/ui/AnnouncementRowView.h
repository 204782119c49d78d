#pragma once
// The announcement row of the home page: an icon and, beside it, the current announcement,
// which every 5 s slides up to make room for the next one, in a loop. A tap anywhere on the
// row opens the link of the text shown. The cell moves `current` of the group itself, so a
// row rebuilt from the same group continues where the last one stopped.
#include <memory>

#include "app/localservices/IndexData.h"
#include "app/localservices/ui/YPUIView.h"
#include "platform/dispatch/Timer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

class VerticallyAlignedLabel;

class AnnouncementCellView : public platform::ScrollView {
public:
    explicit AnnouncementCellView(const platform::Rect& frame) : platform::ScrollView(frame) {}
    ~AnnouncementCellView() override;
    static std::shared_ptr<AnnouncementCellView> initWithFrame(const platform::Rect& frame,
                                                               std::shared_ptr<SectionGroup> group);
    std::string className() const override { return "AnnouncementCellView"; }

    void drawViewWithData(const std::shared_ptr<SectionGroup>& group, bool pressed);
    // The text after item i, the first after the last.
    std::string nextItemStringByIndex(int32_t i) const;
    // The timer's slide, and its end.
    void automaticScrollView();
    void scrollViewDidEndDecelerating();
    // Opens the link of the text shown.
    void startWebView();

    // The text area belongs to the row: its touches go to the row.
    void touchesBegan(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchList& touches, const platform::Event& event) override;

    const std::shared_ptr<SectionGroup>& item() const { return item_; }
    const std::shared_ptr<VerticallyAlignedLabel>& topLabel() const { return topLabel_; }
    const std::shared_ptr<VerticallyAlignedLabel>& centerLabel() const { return centerLabel_; }
    const std::shared_ptr<platform::Timer>& repeatingTimer() const { return repeatingTimer_; }
    int32_t animationDuration() const { return animationDuration_; }

    static constexpr double kSlideSeconds = 1.0;

protected:
    // The timer stops while the cell is off the screen and for good when it goes.
    void willMoveToWindow(platform::Window* newWindow) override;
    void didMoveToWindow() override;

private:
    void initSubViews(const platform::Rect& rect);
    void startTimer();
    void stopTimer();
    // The shown group's item index, inside its list.
    int32_t currentIndex() const;
    std::string textAt(int32_t i) const;

    std::shared_ptr<SectionGroup> item_;
    std::shared_ptr<VerticallyAlignedLabel> topLabel_;
    std::shared_ptr<VerticallyAlignedLabel> centerLabel_;
    std::shared_ptr<platform::Timer> repeatingTimer_;
    int32_t animationDuration_ = 5;
    double frameHeight_ = 0;
    bool rotates_ = false;  // decided once, when made
};

class AnnouncementRowView : public YPUIView {
public:
    static constexpr int kTag = 3;

    explicit AnnouncementRowView(const platform::Rect& frame) : YPUIView(frame) {}
    static std::shared_ptr<AnnouncementRowView> initWithFrame(const platform::Rect& frame,
                                                              std::shared_ptr<SectionGroup> group);
    std::string className() const override { return "AnnouncementRowView"; }

    void resetWithAnnouncementData(std::shared_ptr<SectionGroup> group);
    void drawView() { setNeedsDisplay(); }
    void doClick() override;
    void drawRect(const platform::Rect& rect) override;

    const std::shared_ptr<SectionGroup>& groupItem() const { return groupItem_; }
    const std::shared_ptr<platform::Image>& icon() const { return icon_; }
    const std::shared_ptr<AnnouncementCellView>& cellView() const { return cellView_; }

private:
    std::shared_ptr<SectionGroup> groupItem_;
    std::shared_ptr<platform::Image> icon_;
    std::shared_ptr<AnnouncementCellView> cellView_;
    double iconHeight_ = 0;
};
