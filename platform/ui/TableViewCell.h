#pragma once
// One row of a table: a content view holding the text label, the detail label (for the
// styles that have one) and the image view, over a background view; while the row is
// selected or highlighted the selected background view shows over the background and the
// labels show their highlighted colours.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class Button;
class Control;
class ImageView;
class Label;
class Touch;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           std::optional<std::string> reuseIdentifier = std::nullopt);
    ~TableViewCell() override;
    std::string className() const override { return "TableViewCell"; }

    TableViewCellStyle cellStyle() const { return style_; }
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    // Called before a table hands the cell out again.
    virtual void prepareForReuse() {}

    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
    // Null for the default style, which has no detail text.
    const std::shared_ptr<Label>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    // Behind the content; the selected one replaces it while selected or highlighted.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle s) { selectionStyle_ = s; }
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    // The standard accessory drawn on the right when the cell has no accessory view: a
    // checkmark, a disclosure chevron, a detail button (a circled "i") or both of the last two.
    void setAccessoryType(TableViewCellAccessoryType t);
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    // The view drawing the standard accessory (null while none shows).
    std::shared_ptr<Control> standardAccessoryView() const { return standardAccessory_; }

    // Whether a touch on this cell must not select its row (a cell that handles a swipe or
    // a tap of its own says so); the table asks when the touch ends.
    virtual bool keepsTouchFromSelection(const Touch& touch) const {
        (void)touch;
        return keepsTouches_;
    }
    void setKeepsTouchesFromSelection(bool k) { keepsTouches_ = k; }

    // Whether the cell's table is in edit mode; the table sets it on the cells it shows.
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing) {
        editing_ = editing;
        setNeedsLayout();
    }

    // Edit mode: the table shows a delete control (a red disc with a white bar) on the left
    // of each row it may delete, and the content moves right by kEditControlWidth.
    static constexpr double kEditControlWidth = 38;
    bool showsDeleteControl() const { return showsDeleteControl_; }
    void setShowsDeleteControl(bool shows);
    // How far the content is moved right for the delete control (0 when it does not show).
    double editIndent() const { return showsDeleteControl_ ? kEditControlWidth : 0; }

    // The delete confirmation: a red button on the right of the row with the title, shown by
    // the table after a tap on the delete control or a left swipe on the row. The accessory
    // moves left of it and the content narrows for it.
    bool showsDeleteConfirmation() const { return showsConfirmation_; }
    void setShowsDeleteConfirmation(bool shows, const std::string& title = {});
    // The button's width while it shows, else 0.
    double deleteConfirmationWidth() const;
    std::shared_ptr<Button> deleteConfirmationButton() const { return confirmButton_; }

    // What taps on the cell's own controls do; the table that shows the cell sets them.
    struct ControlActions {
        std::function<void()> deleteControl, deleteConfirmation, detailButton;
    };
    void setControlActions(ControlActions actions) { actions_ = std::move(actions); }

    void layoutSubviews() override;
    void didMoveToSuperview() override { attachParts(); }

private:
    // Subviews join once the cell is owned by a shared_ptr (not yet in the constructor).
    void attachParts();
    void placeBackgrounds();
    void showState();
    void placeStandardAccessory();

    TableViewCellStyle style_;
    std::optional<std::string> reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Control> deleteControl_, standardAccessory_;
    std::shared_ptr<Button> confirmButton_;
    ControlActions actions_;
    bool showsDeleteControl_ = false, showsConfirmation_ = false;
    bool editing_ = false;
    std::shared_ptr<Label> textLabel_, detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> backgroundView_, selectedBackgroundView_, accessoryView_;
    bool selected_ = false, highlighted_ = false, partsAttached_ = false, keepsTouches_ = false;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
};

}  // namespace platform
