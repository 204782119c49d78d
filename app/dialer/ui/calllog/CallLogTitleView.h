#pragma once
// The title the dial-pad page shows above the call history: "Recent calls", centred in a
// 172 x 45 point view. It has no tabs: clickAll changes nothing and the delegate hears
// nothing from it. Main thread only.
#include <memory>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

class CalllogTitleClickDelegate {
public:
    virtual ~CalllogTitleClickDelegate() = default;
    virtual void callLogTitleTabAllClicked() {}
    virtual void callLogTitleTabTypesClicked() {}
};

class CallLogTitleView : public platform::View, public SelfSkinChangeProtocol {
public:
    static constexpr double kWidth = 172;
    static constexpr double kHeight = 45;

    using platform::View::View;
    std::string className() const override { return "CallLogTitleView"; }

    // Centred on the screen at the header's top offset, marked with the page's flag.
    static std::shared_ptr<CallLogTitleView> createCallLogTitle(bool isJBCallog);
    // The title is the localised "Recent calls" whatever `title` says.
    static std::shared_ptr<CallLogTitleView> initWithFrameWithTitle(const platform::Rect& frame,
                                                                    const std::string& title);

    void clickAll() {}
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<platform::Label> label) { titleLabel_ = std::move(label); }
    std::shared_ptr<CalllogTitleClickDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CalllogTitleClickDelegate> d) { delegate_ = std::move(d); }
    bool isJBCallog() const { return isJBCallog_; }
    void setIsJBCallog(bool flag) { isJBCallog_ = flag; }
    const std::shared_ptr<platform::ImageView>& showSubItemsView() const { return showSubItemsView_; }

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::weak_ptr<CalllogTitleClickDelegate> delegate_;
    bool isJBCallog_ = false;
    std::shared_ptr<platform::ImageView> showSubItemsView_;
};
