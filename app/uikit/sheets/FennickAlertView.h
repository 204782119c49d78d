#pragma once
// A skinned alert panel over a dark backdrop, shown by no screen today: a title strip with
// an icon, a message of up to three lines, an optional number field, and one or two
// buttons along the bottom. With a field the confirming (last) button is enabled only while
// the text has 7 or more characters. A tap tells the delegate, then the view goes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Image;
class Label;
class TextField;
}  // namespace platform

class FennickAlertViewProtocol {
public:
    virtual ~FennickAlertViewProtocol() = default;
    virtual void pressOnFennickAlertView(platform::Button& button) { (void)button; }
    virtual void pressOnFennickTextAlertView(const std::string& text) { (void)text; }
};

class FennickAlertView : public platform::View {
public:
    using View::View;
    std::string className() const override { return "FennickAlertView"; }
    static constexpr size_t kMinimumNumberLength = 7;

    // frame: the panel's; a present textViewPlaceText adds the number field with it as placeholder.
    static std::shared_ptr<FennickAlertView> initWithFrame(const platform::Rect& frame,
                                                           std::shared_ptr<platform::Image> icon,
                                                           const std::string& title, const std::string& message,
                                                           std::weak_ptr<FennickAlertViewProtocol> delegate,
                                                           const std::optional<std::string>& cancelButtonTitle,
                                                           const std::vector<std::string>& otherButtonTitles,
                                                           const std::optional<std::string>& textViewPlaceText);

    const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<platform::TextField>& textField() const { return field_; }
    const std::shared_ptr<platform::View>& panel() const { return panel_; }

private:
    void pressed(platform::Button& button);
    std::weak_ptr<FennickAlertViewProtocol> delegate_;
    std::shared_ptr<platform::View> panel_;
    std::shared_ptr<platform::TextField> field_;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
};
