#pragma once
// A one-line label made of runs drawn left to right (see ZVDrawRichDelegate). The width
// the always-shown runs need is held back first; the other runs share what is left, the
// last one that fits cut with an ellipsis, later ones skipped. The label's own text is
// never drawn. A rich label can itself be a run of another.
#include "app/uikit/controls/ZVDrawRichDelegate.h"
#include "platform/ui/Label.h"

class ZVRichLabel : public platform::Label, public ZVDrawRichDelegate {
public:
    ZVRichLabel() = default;
    explicit ZVRichLabel(const platform::Rect& frame) : platform::Label(frame) {}
    std::string className() const override { return "ZVRichLabel"; }

    const ZVRichElements& elements() const { return elements_; }
    void setElements(ZVRichElements elements);

    void drawRect(const platform::Rect& rect) override;
    // The view tree shows the texts of the runs, in order.
    std::string describeContent() const override;
    platform::Size drawElementRect(const platform::Rect& rect) override;
    // The width of the always-shown runs only.
    double minWidthOfContent() const override;
    bool isAlwaysShow() const override { return isAlwaysShow_; }
    void setIsAlwaysShow(bool always) override { isAlwaysShow_ = always; }

    // The runs placed by the last layout: which element, where, and the size it used.
    struct Placed {
        size_t index;
        platform::Rect rect;
        platform::Size used;
    };
    const std::vector<Placed>& lastLayout() const { return lastLayout_; }

private:
    ZVRichElements elements_;
    bool isAlwaysShow_ = false;
    std::vector<Placed> lastLayout_;
};
