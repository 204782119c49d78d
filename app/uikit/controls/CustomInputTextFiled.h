#pragma once
// The bordered, skinned input field of the account, free-call, wallet, local-services and
// feedback pages. A companion (a string or an image) leaves room on the right for a control
// the caller places, with a thin divider in front of it; anything else gives the plain
// layout, whose text starts `padding` points in (20 unless a padding was given).
#include <any>
#include <memory>
#include <string>

#include "platform/ui/TextField.h"

class CustomInputTextFiled : public platform::TextField {
public:
    enum : int { InputTypePlain = 0, InputTypeText = 1, InputTypeImage = 2 };

    // companion: a std::string (or C string), a std::shared_ptr<platform::Image>, or anything else.
    static std::shared_ptr<CustomInputTextFiled> initWithFrameAndPlaceHolderAndID(const platform::Rect& frame,
                                                                                  const std::string& placeholder,
                                                                                  const std::any& companion);
    static std::shared_ptr<CustomInputTextFiled> initWithFrameWithDefaultPaddingAndPlaceHolderAndID(
        const platform::Rect& frame, int padding, const std::string& placeholder, const std::any& companion);
    using TextField::TextField;
    std::string className() const override { return "CustomInputTextFiled"; }

    int inputType() const { return inputType_; }
    bool usePadding() const { return usePadding_; }
    int padding() const { return padding_; }
    const std::shared_ptr<platform::View>& middleLine() const { return middleLine_; }
    void setMiddleLine(std::shared_ptr<platform::View> line) { middleLine_ = std::move(line); }

    platform::Rect textRectForBounds(const platform::Rect& bounds) const override;
    platform::Rect editingRectForBounds(const platform::Rect& bounds) const { return textRectForBounds(bounds); }

private:
    void build(const std::string& placeholder, const std::any& companion);
    int inputType_ = InputTypePlain;
    bool usePadding_ = false;
    int padding_ = 0;
    std::shared_ptr<platform::View> middleLine_;
};
