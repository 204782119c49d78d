#pragma once
// The avatar chooser: a full-screen overlay with the four built-in avatars in a row, a
// selection mark on the current one, "取消" and "确定". "确定" sends the marked avatar (type
// 0, gender = its index modulo 2) on the service-request queue; on success the three
// PERSON_PROFILE_* keys take the choice, the delegate is told photoSelected and the overlay
// closes; on failure an alert says so, the keys stay and the overlay closes. The change
// keeps the overlay alive until it ends, also when "取消" removed it. Main thread.
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {
class Label;
class Button;
}  // namespace platform
class PhotoSelectDelegate;
class ZVButton;

class PhotoSelectView : public platform::View {
public:
    static constexpr const char* kFailureTitle = "上传联系人头像失败";

    static std::shared_ptr<PhotoSelectView> init();
    using View::View;
    std::string className() const override { return "PhotoSelectView"; }

    // The view of one avatar; its selection mark joins photoSelectViewArray.
    std::shared_ptr<platform::View> getPhotoChooseViewWithFrameWithIndex(const platform::Rect& frame, int index);
    // Marks the avatar of the button's tag.
    void onClicked(const platform::View& sender);
    void cancelClicked();
    void okClicked();

    std::shared_ptr<PhotoSelectDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhotoSelectDelegate> d) { delegate_ = std::move(d); }
    double photoRadius() const { return photoRadius_; }
    const std::vector<std::shared_ptr<platform::Label>>& photoSelectViewArray() const { return marks_; }
    const std::shared_ptr<ZVButton>& okButton() const { return okButton_; }
    const std::shared_ptr<ZVButton>& cancelButton() const { return cancelButton_; }
    // The avatars' buttons, by index.
    const std::vector<std::shared_ptr<platform::Button>>& photoButtons() const { return photoButtons_; }

private:
    void build();

    double photoRadius_ = 0;
    std::vector<std::shared_ptr<platform::Label>> marks_;
    std::vector<std::shared_ptr<platform::Button>> photoButtons_;
    std::shared_ptr<ZVButton> okButton_, cancelButton_;
    std::weak_ptr<PhotoSelectDelegate> delegate_;
};
