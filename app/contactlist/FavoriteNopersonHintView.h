#pragma once
// Stand-in until app/contactlist: the empty-list hint with its picture and texts; here a
// line of text and the button fav_button whose title and action the owner sets.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

class FavoriteNopersonHintView : public platform::View {
public:
    using platform::View::View;
    std::string className() const override { return "FavoriteNopersonHintView"; }

    static std::shared_ptr<FavoriteNopersonHintView> initWithFrame(const platform::Rect& frame);

    const std::shared_ptr<platform::Button>& fav_button() const { return button_; }
    const std::shared_ptr<platform::Label>& hintLabel() const { return label_; }

private:
    void build();
    std::shared_ptr<platform::Button> button_;
    std::shared_ptr<platform::Label> label_;
};
