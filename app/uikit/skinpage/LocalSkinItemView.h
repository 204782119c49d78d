#pragma once
// An item of the installed-skin grid (145 × 115): the skin's name and icon over a card,
// a check mark for the current skin and, in editing mode, a delete button. While the
// delete button shows, taps on the body are ignored. Made again at every grid rebuild.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace platform

class LocalSkinItemView;
class ZVSkinInfo;

class LocalSkinItemViewDelegate {
public:
    virtual ~LocalSkinItemViewDelegate() = default;
    virtual void localSkinItemViewDeleteButtonDidClick(LocalSkinItemView& item) = 0;
    virtual void localSkinItemViewDidClick(LocalSkinItemView& item) = 0;
};

class LocalSkinItemView : public platform::View {
public:
    explicit LocalSkinItemView(std::shared_ptr<ZVSkinInfo> skin);
    static std::shared_ptr<LocalSkinItemView> initWithSkinInfo(std::shared_ptr<ZVSkinInfo> skin);
    std::string className() const override { return "LocalSkinItemView"; }

    bool showsCheckedView() const;
    void setShowsCheckedView(bool shows);
    bool showsDeleteButton() const;
    void setShowsDeleteButton(bool shows);
    bool isChecked() const { return isChecked_; }
    void setIsChecked(bool checked) { isChecked_ = checked; }

    const std::shared_ptr<ZVSkinInfo>& skinInfo() const { return skinInfo_; }
    std::shared_ptr<LocalSkinItemViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LocalSkinItemViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::ImageView>& checkedView() const { return checkedView_; }
    const std::shared_ptr<platform::Button>& deleteButton() const { return deleteButton_; }
    const std::shared_ptr<platform::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<platform::TapGestureRecognizer>& tapRecognizer() const { return tapRecognizer_; }

    void viewTapped();
    void deleteButtonClicked();

private:
    void build();

    bool isChecked_ = false;
    std::shared_ptr<ZVSkinInfo> skinInfo_;
    std::weak_ptr<LocalSkinItemViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> checkedView_;
    std::shared_ptr<platform::Button> deleteButton_;
    std::shared_ptr<platform::ImageView> iconImageView_;
    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::TapGestureRecognizer> tapRecognizer_;
};
