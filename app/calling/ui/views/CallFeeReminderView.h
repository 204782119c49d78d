#pragma once
// The small call-fee notice that the progress display can put beside its circles: the
// skin picture "call_fee_remind@2x.png" with a centred notice of up to three lines over it.
// Main thread only.
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
class ImageView;
}  // namespace platform

class CallFeeReminderView : public platform::View {
public:
    static std::shared_ptr<CallFeeReminderView> initWithFrame(const platform::Rect& frame);
    using View::View;
    std::string className() const override { return "CallFeeReminderView"; }

    void setTextAndSize(const std::string& text, const platform::Font& font);
    const std::shared_ptr<platform::Label>& getLabel() const { return label_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

private:
    void build();
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> label_;
};
