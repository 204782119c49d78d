#pragma once
// The row of one contact search hit: the contact's face, the matched characters of the
// name or number coloured, the free-call user badge for a contact with a product-user
// number, and a collapsed operation panel that the long-press mode opens. A reused row is
// filled again from its new hit (setContactData), so it always shows, and the long-press
// operations act on, its own hit. Rows are 56 points high, 112 with the panel open.
// Main thread.
#include <memory>
#include <optional>
#include <string>

#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/rows/LongGestureCellDelegate.h"

class CallStatusFaceView;
class SearchItemModel;
class ZVRichLabel;
namespace platform {
class Label;
class Touch;
}  // namespace platform

class ContactSearchResultCell : public FennickTableViewCell, public LongGestureCellDelegate {
public:
    using FennickTableViewCell::FennickTableViewCell;
    std::string className() const override { return "ContactSearchResultCell"; }

    // The whole row, filled from the hit.
    static std::shared_ptr<ContactSearchResultCell> initWithStyle(platform::TableViewCellStyle style,
                                                                  const std::optional<std::string>& reuseIdentifier,
                                                                  const std::shared_ptr<SearchItemModel>& hit);
    // Fills the row from a hit: face, badge, titles, record.
    void setContactData(const std::shared_ptr<SearchItemModel>& hit);

    // The bottom separator, from x 12 to 18 points before the right edge.
    void drawRect(const platform::Rect& rect) override;

    void showAnimation();
    void exitAnimation();

    const std::any& currentData() const override { return currentData_; }
    bool supportLongGestureMode() const override { return true; }
    // A touch on a control of the row (the results page's photo-area button) is that
    // control's, not the row's.
    bool keepsTouchFromSelection(const platform::Touch& touch) const override;
    void setLongGestureMode(bool) override {}

    const std::shared_ptr<platform::View>& operViewCon() const { return operViewCon_; }
    // Null while free calls are off.
    const std::shared_ptr<platform::Label>& ifFennickUserView() const { return ifFennickUserView_; }
    const std::shared_ptr<CallStatusFaceView>& faceView() const { return faceView_; }
    // The titles; hidden ones are not shown for the current hit.
    const std::shared_ptr<platform::Label>& nameTitle() const { return nameTitle_; }
    const std::shared_ptr<ZVRichLabel>& numberSubtitle() const { return numberSubtitle_; }
    const std::shared_ptr<ZVRichLabel>& nameSingleTitle() const { return nameSingleTitle_; }
    const std::shared_ptr<ZVRichLabel>& numberSingleTitle() const { return numberSingleTitle_; }

private:
    void build();

    std::any currentData_;
    std::shared_ptr<platform::View> operViewCon_;
    std::shared_ptr<platform::Label> ifFennickUserView_;
    std::shared_ptr<CallStatusFaceView> faceView_;
    std::shared_ptr<platform::Label> nameTitle_;
    std::shared_ptr<ZVRichLabel> numberSubtitle_, nameSingleTitle_, numberSingleTitle_;
};
