#pragma once
// The plain row of the free-call settings and wallet pages: a title, an optional smaller
// description below it and a one-point divider along the bottom, in skin colours. Label
// widths follow the screen, the divider follows the row.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Label;
}

class WithBottomLineView : public platform::View {
public:
    // An empty description counts as none.
    static std::shared_ptr<WithBottomLineView> initWithFrameWithTitleWithDescription(
        const platform::Rect& frame, const std::string& title, const std::optional<std::string>& description);
    using View::View;
    std::string className() const override { return "WithBottomLineView"; }

    std::shared_ptr<platform::Label> mainTitle() const { return mainTitle_.lock(); }
    void setMainTitle(std::weak_ptr<platform::Label> l) { mainTitle_ = std::move(l); }
    std::shared_ptr<platform::Label> subTitle() const { return subTitle_.lock(); }
    void setSubTitle(std::weak_ptr<platform::Label> l) { subTitle_ = std::move(l); }
    const std::shared_ptr<platform::View>& bottomLine() const { return bottomLine_; }

private:
    std::weak_ptr<platform::Label> mainTitle_, subTitle_;
    std::shared_ptr<platform::View> bottomLine_;
};
