#pragma once
// The field in the dial-pad header: the dial input formatted on the first line, the caller
// identification and attribution on a second, scrolling line; a tap opens an edit menu of
// Copy and Paste. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"

class ZVTextFlowView;
class PhoneNumberInputView;

class PhoneNumberInputViewDelegate {
public:
    virtual ~PhoneNumberInputViewDelegate() = default;
    virtual void pasteClickedInView(PhoneNumberInputView& view) = 0;
};

class PhoneNumberInputView : public platform::View, public SelfSkinChangeProtocol {
public:
    explicit PhoneNumberInputView(const platform::Rect& frame);
    ~PhoneNumberInputView() override;
    // The field with its attribution line.
    static std::shared_ptr<PhoneNumberInputView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "PhoneNumberInputView"; }
    // The view tree shows the dialled text.
    std::string describeContent() const override;

    void setInputStr(const std::string& text);
    const std::string& inputStr() const { return inputStr_; }
    void redrawAttr();
    // What the second line shows now.
    std::string attributionText() const;
    // The font size of the number line for a formatted text.
    static double fontSizeForText(const std::string& formatted);

    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(const std::string& action) const override;
    void performAction(const std::string& action) override;
    void touchesEnded(const platform::TouchList& touches, const platform::Event& event) override;
    bool selfSkinChange(const std::string& style) override;
    void drawRect(const platform::Rect& rect) override;

    std::shared_ptr<PhoneNumberInputViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PhoneNumberInputViewDelegate> d) { delegate_ = std::move(d); }

private:
    std::string inputStr_;
    std::optional<platform::Color> textColor_;
    platform::Color attrTextColor_ = platform::Color::rgba(1, 0, 0);
    std::shared_ptr<ZVTextFlowView> attrView_;
    std::weak_ptr<PhoneNumberInputViewDelegate> delegate_;
};
