#pragma once
// A contact row with a detail button on its right end that opens the contact's page (or
// the number's page for a number of no contact). The button is switched off while the
// row's long-press gesture mode is on and takes its images from the skin. The rows built
// on it place the button in the view of their choice. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/dialer/ui/calllog/WithEyeViewForBaseContactCell.h"

class ZVUIButton;

class DetailButtonContactCell : public WithEyeViewForBaseContactCell {
public:
    using WithEyeViewForBaseContactCell::WithEyeViewForBaseContactCell;

    void accessoryButtonClicked() override;
    void setLongGestureMode(bool on) override;
    // The base row's skin, then the detail button's normal and highlighted images.
    bool selfSkinChange(const std::string& style) override;

    const std::shared_ptr<ZVUIButton>& detailButton() const { return detailButton_; }

    // The contact page sits above the rows: a tap opens it through its route.

protected:
    // Makes the button (a row-high 50-point square at the screen's right end, a tap calls
    // accessoryButtonClicked) and adds it to `parent`; call from setUp.
    void addDetailButton(platform::View& parent);

private:
    std::shared_ptr<ZVUIButton> detailButton_;
};
