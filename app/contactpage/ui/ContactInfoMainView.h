#pragma once
// The large header of a contact page: the person colour with the blurred photo over it,
// the round photo button, the name, the second line and the shortcut buttons. As the page
// makes it lower, down to the header bar's height, the photo shrinks away, the second line
// and the buttons fade out and the name rises into the bar. Main thread only.
#include <memory>

#include "app/contactpage/ui/ContactInfoButtonView.h"
#include "platform/ui/View.h"

class ContactInfoModel;
namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

class ContactInfoMainViewDelegate {
public:
    virtual ~ContactInfoMainViewDelegate() = default;
    virtual void onIconButtonAction() = 0;
    virtual void onButtonPressed(int tag) = 0;
};

class ContactInfoMainView : public platform::View, public ContactInfoButtonViewDelegate {
public:
    static constexpr double kCollapsedFirstLineTop = 13.5;  // below the top offset
    static constexpr double kFadeDistance = 195;

    // The page gives (0, 0, screen width, expanded height).
    static std::shared_ptr<ContactInfoMainView> initWithFrameInfoModel(const platform::Rect& frame,
                                                                       const ContactInfoModel& model);
    explicit ContactInfoMainView(const platform::Rect& frame) : platform::View(frame) {}
    std::string className() const override { return "ContactInfoMainView"; }

    // 280 on a screen above 600 points, else the top offset + 240.
    static double expandedHeight();
    // The header bar's height: the top offset + 45.
    static double collapsedHeight();

    // New pictures and texts; colours and frames stay as built.
    void refreshView(const ContactInfoModel& model);
    void refreshButtonView(const ContactInfoModel& model);
    // Lays the contents out for the view's current height.
    void doViewShrunk();
    void onIconButtonAction();
    void onButtonPressed(int tag) override;

    std::shared_ptr<ContactInfoMainViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ContactInfoMainViewDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<platform::ImageView>& bgView() const { return bgView_; }
    const std::shared_ptr<platform::Button>& iconButton() const { return iconButton_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::Label>& firstLabel() const { return firstLabel_; }
    const std::shared_ptr<platform::Label>& secondLabel() const { return secondLabel_; }
    const std::shared_ptr<ContactInfoButtonView>& buttonView() const { return buttonView_; }
    double firstLabelHeight() const { return firstLabelHeight_; }
    double iconRadius() const { return iconRadius_; }

private:
    void build(const ContactInfoModel& model);

    std::shared_ptr<platform::ImageView> bgView_;
    std::shared_ptr<platform::Button> iconButton_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> firstLabel_;
    std::shared_ptr<platform::Label> secondLabel_;
    std::shared_ptr<ContactInfoButtonView> buttonView_;
    double firstLabelHeight_ = 0;
    double iconRadius_ = 0;
    double firstSecondDis_ = 0;
    double buttonViewSecondDis_ = 0;
    std::weak_ptr<ContactInfoMainViewDelegate> delegate_;
};
