#pragma once
// The large section letter shown in the middle of a list while the finger moves over its
// section index: the key in a 50-point system font, centred in a 70-point square, cut in the
// middle when it does not fit, in the colour "ClearViewText_color". Only the letter is drawn.
#include <string>

#include "platform/ui/TextMeasurer.h"
#include "platform/ui/View.h"

class ClearView : public platform::View {
public:
    explicit ClearView(const platform::Rect& frame) : View(frame) {}
    std::string className() const override { return "ClearView"; }
    std::string describeContent() const override { return "key=\"" + key_ + "\""; }

    void setSectionKey(const std::string& key);
    const std::string& key() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }

    // The text style and the rectangle the key is drawn with.
    static platform::TextStyle keyStyle();
    static platform::Rect keyRect() { return {0, 7, 70, 70}; }
    void drawRect(const platform::Rect& rect) override;

private:
    std::string key_;
};
