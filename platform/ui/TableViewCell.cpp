/*
 * Builds a table row from optional parts and keeps them in step with the row's state. Setters
 * record the new value and then add, remove or replace the views it affects, while positions are
 * mostly left to layoutSubviews, which works from the same fields. The row's direct subviews can
 * join only once a shared_ptr owns the cell, so attachParts does that work once and the placing
 * methods wait for partsAttached_. Two small controls drawn in code supply the standard
 * accessories and the edit mode disc. Taps on them and on the confirmation button travel through a
 * weak reference to the cell into the callbacks held in actions_.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace platform {

namespace {
// Used for the left inset, the gap after the image and the right inset of the labels, and for the
// space right of a wide accessory view.
constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 33;
// A detail button with a disclosure chevron beside it needs a wider slot.
constexpr double kDetailDisclosureWidth = 52;
constexpr double kConfirmationPadding = 15;
const Color kTint = Color::rgba(0, 122 / 255.0, 1, 1);
const Color kDeleteRed = Color::rgba(1, 59 / 255.0, 48 / 255.0, 1);
const Color kChevronGrey = Color::rgba(199 / 255.0, 199 / 255.0, 204 / 255.0, 1);

// The standard accessories, drawn as the phone draws them.
class StandardAccessoryView : public Control {
public:
    StandardAccessoryView(const Rect& frame, TableViewCellAccessoryType type) : Control(frame), type_(type) {
        setBackgroundColor(Color::clearColor());
        setOpaque(false);
        // Only the detail button takes touches; a checkmark or a chevron leaves them to the row.
        setUserInteractionEnabled(hasDetailButton());
    }
    std::string className() const override { return "TableViewCellAccessory"; }
    std::string describeContent() const override {
        switch (type_) {
        case TableViewCellAccessoryType::Checkmark: return "checkmark";
        case TableViewCellAccessoryType::DisclosureIndicator: return "disclosure";
        case TableViewCellAccessoryType::DetailButton: return "detail";
        case TableViewCellAccessoryType::DetailDisclosureButton: return "detail disclosure";
        case TableViewCellAccessoryType::None: break;
        }
        return "";
    }
    TableViewCellAccessoryType type() const { return type_; }
    // Also decides whether the view takes touches, so a type added here becomes tappable as well.
    bool hasDetailButton() const {
        return type_ == TableViewCellAccessoryType::DetailButton ||
               type_ == TableViewCellAccessoryType::DetailDisclosureButton;
    }
    void drawRect(const Rect&) override {
        auto* ctx = GraphicsContext::current();
        if (!ctx) return;
        const Rect b = bounds();
        const double cy = b.height() / 2;
        switch (type_) {
        case TableViewCellAccessoryType::Checkmark: {
            // The tick is 14 wide, so in a 33 wide slot it starts at 9.5. Its low point lies 5
            // right of and 5 below the start, and its tip ends 6 above the middle.
            const double x = (b.width() - 14) / 2;
            ctx->setStrokeColor(kTint);
            ctx->setLineWidth(2);
            ctx->beginPath();
            ctx->moveTo(x, cy);
            ctx->lineTo(x + 5, cy + 5);
            ctx->lineTo(x + 14, cy - 6);
            ctx->drawPath(PathDrawingMode::Stroke);
            break;
        }
        case TableViewCellAccessoryType::DisclosureIndicator: chevron(*ctx, (b.width() - 8) / 2, cy); break;
        case TableViewCellAccessoryType::DetailButton: detail(*ctx, (b.width() - 22) / 2, cy); break;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            // In the 52 wide slot the circle covers 4 to 26 and the chevron 36 to 43, so the two
            // stay apart.
            detail(*ctx, 4, cy);
            chevron(*ctx, b.width() - 16, cy);
            break;
        case TableViewCellAccessoryType::None: break;
        }
    }

private:
    // Here x is the left edge and cy the vertical middle; the shape is 7 wide and 14 tall.
    static void chevron(GraphicsContext& ctx, double x, double cy) {
        ctx.setStrokeColor(kChevronGrey);
        ctx.setLineWidth(2);
        ctx.beginPath();
        ctx.moveTo(x, cy - 7);
        ctx.lineTo(x + 7, cy);
        ctx.lineTo(x, cy + 7);
        ctx.drawPath(PathDrawingMode::Stroke);
    }
    static void detail(GraphicsContext& ctx, double x, double cy) {
        const double d = 22;
        ctx.setStrokeColor(kTint);
        ctx.setLineWidth(1);
        ctx.beginPath();
        // A stroke is centred on its path, so the half point inset keeps the 1 wide line inside
        // the 22 wide circle.
        ctx.addEllipse({x + 0.5, cy - d / 2 + 0.5, d - 1, d - 1});
        ctx.drawPath(PathDrawingMode::Stroke);
        ctx.setFillColor(kTint);
        ctx.beginPath();
        // The dot of the "i" spans cy - 6.5 to cy - 4 and the stem cy - 2 to cy + 6; both are
        // centred on x + 11.
        ctx.addEllipse({x + d / 2 - 1.25, cy - 6.5, 2.5, 2.5});
        ctx.drawPath(PathDrawingMode::Fill);
        ctx.fillRect({x + d / 2 - 1, cy - 2, 2, 8});
    }
    TableViewCellAccessoryType type_;
};

// Used both when the view is made and when it is laid out, so the two widths agree.
double accessorySlotWidth(TableViewCellAccessoryType type) {
    return type == TableViewCellAccessoryType::DetailDisclosureButton ? kDetailDisclosureWidth : kAccessoryWidth;
}
}  // namespace

// The cell itself gets no subviews here, because no shared_ptr owns it yet. The labels and the
// image view can join contentView_ at once, since that view already has its owner.
TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View(Rect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 320, 44})),
      textLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    setBackgroundColor(Color::whiteColor());
    // Lets the background views behind the content show through.
    contentView_->setOpaque(false);
    textLabel_->setFont(Font::systemFont(17));
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
    // The detail label stays null for the default style alone. layoutSubviews relies on this and
    // uses the label unchecked for the other styles.
    if (style != TableViewCellStyle::Default) {
        detailTextLabel_ = std::make_shared<Label>();
        bool small = style == TableViewCellStyle::Subtitle || style == TableViewCellStyle::Value2;
        detailTextLabel_->setFont(Font::systemFont(small ? 12 : 17));
        if (style == TableViewCellStyle::Value1) {
            detailTextLabel_->setTextColor(Color::rgba(142 / 255.0, 142 / 255.0, 147 / 255.0, 1));
            detailTextLabel_->setTextAlignment(TextAlignment::Right);
        }
        contentView_->addSubview(detailTextLabel_);
    }
    // Replaces the 17 point font set above, so both labels of this style are 12. Right alignment
    // makes the title end next to the detail text, whose column starts just after it.
    if (style == TableViewCellStyle::Value2) {
        textLabel_->setFont(Font::systemFont(12));
        textLabel_->setTextAlignment(TextAlignment::Right);
        textLabel_->setTextColor(Color::rgba(0, 122 / 255.0, 1, 1));
    }
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::attachParts() {
    // While no shared_ptr owns the cell the flag stays false, so a later call tries again. It is
    // set before the placing calls below because they do nothing while it is false.
    if (partsAttached_ || weak_from_this().expired()) return;
    partsAttached_ = true;
    addSubview(contentView_);
    placeBackgrounds();
    placeStandardAccessory();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    // The old view is removed only if it is still in this cell; one that has since moved to
    // another parent is left there.
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    attachParts();
    // Needed even after attachParts, which returns at once when the parts are already attached.
    placeBackgrounds();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_) return;
    if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this)
        selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    attachParts();
    placeBackgrounds();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    if (accessoryView_ && accessoryView_->superview().get() == this) accessoryView_->removeFromSuperview();
    // Stored before placeStandardAccessory runs, since that method reads it: a custom view makes
    // the standard accessory go, and null lets it come back.
    accessoryView_ = std::move(view);
    attachParts();
    if (accessoryView_ && partsAttached_) addSubview(accessoryView_);
    placeStandardAccessory();
    setNeedsLayout();
}

void TableViewCell::placeBackgrounds() {
    if (!partsAttached_) return;
    // Counts from the back, so both views go in below the content. With a background view that one
    // gets index 0 and the selected one index 1; without it the selected one gets 0.
    size_t index = 0;
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        insertSubviewAtIndex(backgroundView_, index++);
    }
    bool showSelected = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (selectedBackgroundView_) {
        if (showSelected) {
            selectedBackgroundView_->setFrame(bounds());
            insertSubviewAtIndex(selectedBackgroundView_, index);
        } else if (selectedBackgroundView_->superview().get() == this) {
            selectedBackgroundView_->removeFromSuperview();
        }
    }
}

// Brings labels, image and backgrounds in line with the two flags. Selection and highlight are
// kept apart, so ending a highlight leaves a selected row lit. With selection style None the flags
// still change but nothing lights up.
void TableViewCell::showState() {
    bool on = selected_ || highlighted_;
    bool show = on && selectionStyle_ != TableViewCellSelectionStyle::None;
    textLabel_->setHighlighted(show);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(show);
    imageView_->setHighlighted(show);
    attachParts();
    placeBackgrounds();
    setNeedsDisplay();
}

// The second argument is ignored, so the change shows at once.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    showState();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    showState();
}

namespace {
// The delete control of a row in edit mode: its bar stands upright while the row's delete
// confirmation shows.
class DeleteControlView : public Control {
public:
    using Control::Control;
    std::string className() const override { return "DeleteControl"; }
    void setUpright(bool upright) {
        upright_ = upright;
        setNeedsDisplay();
    }
    void drawRect(const Rect&) override {
        auto* ctx = GraphicsContext::current();
        if (!ctx) return;
        const Rect b = bounds();
        // Centres the 22 wide disc: in a 38 by 44 control it starts at x 8 and y 11.
        const double d = 22, x = (b.width() - d) / 2, y = (b.height() - d) / 2;
        ctx->setFillColor(Color::fromRGB(0xE53935));
        ctx->beginPath();
        ctx->addEllipse({x, y, d, d});
        ctx->drawPath(PathDrawingMode::Fill);
        ctx->setFillColor(Color::whiteColor());
        // Both bars are 12 long and 2.5 thick and share the disc's centre, so switching between
        // them looks like a quarter turn.
        if (upright_)
            ctx->fillRect({x + d / 2 - 1.25, y + 5, 2.5, d - 10});
        else
            ctx->fillRect({x + 5, y + d / 2 - 1.25, d - 10, 2.5});
    }

private:
    bool upright_ = false;
};
}  // namespace

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    placeStandardAccessory();
    setNeedsLayout();
}

// Compares the view in place with the one the cell needs now and removes, makes or adds it as
// required. Calling it again without a change does nothing.
void TableViewCell::placeStandardAccessory() {
    auto* current = dynamic_cast<StandardAccessoryView*>(standardAccessory_.get());
    const bool wanted = !accessoryView_ && accessoryType_ != TableViewCellAccessoryType::None;
    // A view's type is fixed when it is made, so a new type needs a new view. Removal comes before
    // the partsAttached_ check, so it does not wait for the parts.
    if (current && (!wanted || current->type() != accessoryType_)) {
        standardAccessory_->removeFromSuperview();
        standardAccessory_.reset();
    }
    if (!wanted || !partsAttached_) return;
    if (!standardAccessory_) {
        auto view = std::make_shared<StandardAccessoryView>(
            Rect{0, 0, accessorySlotWidth(accessoryType_), bounds().height()}, accessoryType_);
        // The cell owns the view and the view owns the action, so a strong reference here would
        // keep all of them alive for good.
        std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(weak_from_this().lock());
        view->addAction(
            [weak](Control&, const Event*) {
                // The lock keeps the cell alive while its callback runs. The callback is looked up
                // at the tap, so setControlActions may be called after the view was made.
                auto self = weak.lock();
                if (self && self->actions_.detailButton) self->actions_.detailButton();
            },
            ControlEvents::TouchUpInside);
        standardAccessory_ = view;
    }
    if (!standardAccessory_->superview()) addSubview(standardAccessory_);
}

void TableViewCell::setShowsDeleteConfirmation(bool shows, const std::string& title) {
    // Returns when nothing would change. Asking for "Delete" while "Delete" shows stops here, but
    // asking for "Remove" goes on and replaces the title; a hidden confirmation that is hidden
    // again ignores the title.
    if (shows == showsConfirmation_ && (!shows || !confirmButton_ || confirmButton_->currentTitle() == title)) return;
    showsConfirmation_ = shows;
    // The button is made at the first showing and kept when hidden, so its colours and action are
    // set up only once.
    if (shows && !confirmButton_) {
        confirmButton_ = std::make_shared<Button>(Rect{0, 0, 0, bounds().height()});
        confirmButton_->setBackgroundColor(kDeleteRed);
        confirmButton_->setTitleColor(Color::whiteColor(), ControlState::Normal);
        confirmButton_->titleLabel()->setFont(Font::systemFont(15));
        ReviewExemptions::exempt(confirmButton_, kReviewOverlay, "a row's delete button slides in over its right end");
        std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(weak_from_this().lock());
        confirmButton_->addAction(
            [weak](Control&, const Event*) {
                auto self = weak.lock();
                if (self && self->actions_.deleteConfirmation) self->actions_.deleteConfirmation();
            },
            ControlEvents::TouchUpInside);
    }
    if (confirmButton_) {
        if (shows) {
            confirmButton_->setTitle(title, ControlState::Normal);
            if (!confirmButton_->superview()) addSubview(confirmButton_);
        } else {
            confirmButton_->removeFromSuperview();
        }
    }
    // A delete control made later takes its bar position from showsConfirmation_ in
    // setShowsDeleteControl.
    if (auto* control = dynamic_cast<DeleteControlView*>(deleteControl_.get())) control->setUpright(shows);
    setNeedsLayout();
}

// Measures the title with a generous width limit, rounds up and adds padding on both sides: a text
// 47.3 wide gives 48 + 30 = 78. The 0 while hidden lets layoutSubviews subtract the result without
// asking whether the button shows.
double TableViewCell::deleteConfirmationWidth() const {
    if (!showsConfirmation_ || !confirmButton_) return 0;
    const double text = confirmButton_->titleLabel()->sizeThatFits({1000, bounds().height()}).width;
    return std::ceil(text) + 2 * kConfirmationPadding;
}

void TableViewCell::setShowsDeleteControl(bool shows) {
    if (shows == showsDeleteControl_) return;
    showsDeleteControl_ = shows;
    if (shows && !deleteControl_) {
        auto control = std::make_shared<DeleteControlView>(Rect{0, 0, kEditControlWidth, bounds().height()});
        control->setBackgroundColor(Color::clearColor());
        // The confirmation may already be showing, after a swipe for example, so the new control
        // starts with the matching bar.
        control->setUpright(showsConfirmation_);
        std::weak_ptr<TableViewCell> weak = std::static_pointer_cast<TableViewCell>(weak_from_this().lock());
        control->addAction(
            [weak](Control&, const Event*) {
                auto self = weak.lock();
                if (self && self->actions_.deleteControl) self->actions_.deleteControl();
            },
            ControlEvents::TouchUpInside);
        deleteControl_ = control;
    }
    // Hiding only takes the control out of the row; the object and its action are reused at the
    // next showing.
    if (deleteControl_) {
        if (shows && !deleteControl_->superview())
            addSubview(deleteControl_);
        else if (!shows)
            deleteControl_->removeFromSuperview();
    }
    setNeedsLayout();
}

// Works from the outside in: accessory and content view first, then the edit controls, then the
// labels. The order matters because the labels take their width from the content view's new
// bounds.
void TableViewCell::layoutSubviews() {
    attachParts();
    Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    // The delete confirmation takes the row's right end: the accessory makes way and the
    // content narrows (rows that place their parts on their own may lie under the button).
    const double confirmation = deleteConfirmationWidth();
    bool accessory = accessoryView_ || accessoryType_ != TableViewCellAccessoryType::None;
    const double slot = accessoryView_ ? kAccessoryWidth : accessorySlotWidth(accessoryType_);
    // A 320 wide row with a chevron leaves 320 - 33 = 287 for the content.
    double contentWidth = b.width() - (accessory ? slot : 0);
    if (accessoryView_) {
        Size s = accessoryView_->frame().size;
        // A small one is centred in the accessory slot; a wider one (a switch) keeps the
        // margin to the right edge and narrows the content.
        double x = b.maxX() - kAccessoryWidth + (kAccessoryWidth - s.width) / 2;
        // The limit is a width of 18. In a 320 wide row a view 13 wide is centred at x 297, while
        // one 51 wide starts at 320 - 15 - 51 = 254 and the content ends there too.
        if (s.width + kMargin > kAccessoryWidth) {
            x = b.maxX() - kMargin - s.width;
            contentWidth = x - b.minX();
        }
        accessoryView_->setFrame({x - confirmation, (b.height() - s.height) / 2, s.width, s.height});
    } else if (standardAccessory_) {
        standardAccessory_->setFrame({b.maxX() - slot - confirmation, 0, slot, b.height()});
    }
    const double indent = editIndent();
    // With a chevron, the delete control and a confirmation 78 wide, a 320 wide row gives x 38 and
    // width 287 - 38 - 78 = 171. The lower limit of 0 covers rows too narrow for all the parts.
    contentView_->setFrame({indent, 0, std::max(0.0, contentWidth - indent - confirmation), b.height()});
    if (deleteControl_ && showsDeleteControl_) {
        deleteControl_->setFrame({0, 0, kEditControlWidth, b.height()});
        bringSubviewToFront(deleteControl_.get());
    }
    if (confirmButton_ && showsConfirmation_) {
        confirmButton_->setFrame({b.maxX() - confirmation, 0, confirmation, b.height()});
        // Keeps the button above content that reaches under it.
        bringSubviewToFront(confirmButton_.get());
    }
    double h = b.height();
    // From here on coordinates are relative to the content view, so the edit indent is already
    // included.
    double x = kMargin;
    if (auto img = imageView_->image()) {
        Size s = img->size();
        imageView_->setFrame({x, (h - s.height) / 2, s.width, s.height});
        // An image 29 wide moves the text start from 15 to 15 + 29 + 15 = 59.
        x += s.width + kMargin;
    } else {
        // Clears the frame left by an earlier image, as when a reused row has none.
        imageView_->setFrame({});
    }
    double right = contentView_->bounds().width() - kMargin;
    // Without image or accessory a 320 wide row gives 305 - 15 = 290. When the image fills the
    // content the width stops at 0.
    double width = std::max(0.0, right - x);
    switch (style_) {
    case TableViewCellStyle::Default: textLabel_->setFrame({x, 0, width, h}); break;
    case TableViewCellStyle::Subtitle:
        // In a 44 high row the title covers 0 to 24.2 and the detail 22 to 39.6, so the two frames
        // overlap slightly.
        textLabel_->setFrame({x, 0, width, h * 0.55});
        detailTextLabel_->setFrame({x, h * 0.5, width, h * 0.4});
        break;
    case TableViewCellStyle::Value1:
        // Splits the width 60 to 40: of 290 the title gets 174 and the detail 116, with no gap
        // between the frames.
        textLabel_->setFrame({x, 0, width * 0.6, h});
        detailTextLabel_->setFrame({x + width * 0.6, 0, width * 0.4, h});
        break;
    case TableViewCellStyle::Value2:
        // The title column is fixed at 76 and followed by a gap of 6, hence the 82 below. With a
        // width of 290 the detail gets 208.
        textLabel_->setFrame({x, 0, 76, h});
        detailTextLabel_->setFrame({x + 82, 0, std::max(0.0, width - 82), h});
        break;
    }
}

}  // namespace platform
