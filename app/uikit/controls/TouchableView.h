#pragma once
// A plain view that reports every finished touch to its delegate; without a delegate the
// touch is ignored. The touch is not passed on.
#include <memory>
#include <string>

#include "platform/ui/View.h"

class ViewTouchDelegate {
public:
    virtual ~ViewTouchDelegate() = default;
    virtual void onViewTouch() = 0;
};

class TouchableView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "TouchableView"; }
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    std::shared_ptr<ViewTouchDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ViewTouchDelegate> d) { delegate_ = std::move(d); }

private:
    std::weak_ptr<ViewTouchDelegate> delegate_;
};
