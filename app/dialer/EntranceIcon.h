#pragma once
// The personal-centre entry at the right of the dial-pad header.
// Stand-in until app/account: the entry's news; this form is a plain tap target: a touch that ends inside tells the delegate; refresh only counts (there is no
// personal centre yet to show news of). Main thread only.
#include <memory>

#include "platform/ui/View.h"

class EntranceIconDelegate {
public:
    virtual ~EntranceIconDelegate() = default;
    virtual void onEntranceClick() {}
};

class EntranceIcon : public platform::View {
public:
    using View::View;
    std::string className() const override { return "EntranceIcon"; }
    static std::shared_ptr<EntranceIcon> initWithFrame(const platform::Rect& frame);

    void refresh() { ++refreshCount_; }
    int refreshCount() const { return refreshCount_; }
    std::shared_ptr<EntranceIconDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<EntranceIconDelegate> d) { delegate_ = std::move(d); }

    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;

private:
    std::weak_ptr<EntranceIconDelegate> delegate_;
    int refreshCount_ = 0;
};
