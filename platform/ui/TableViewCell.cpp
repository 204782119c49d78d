#include "platform/ui/TableViewCell.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {
constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 33;
}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View(Rect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect{0, 0, 320, 44})),
      textLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    setBackgroundColor(Color::whiteColor());
    contentView_->setOpaque(false);
    textLabel_->setFont(Font::systemFont(17));
    contentView_->addSubview(imageView_);
    contentView_->addSubview(textLabel_);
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
    if (style == TableViewCellStyle::Value2) {
        textLabel_->setFont(Font::systemFont(12));
        textLabel_->setTextAlignment(TextAlignment::Right);
        textLabel_->setTextColor(Color::rgba(0, 122 / 255.0, 1, 1));
    }
}

TableViewCell::~TableViewCell() = default;

void TableViewCell::attachParts() {
    if (partsAttached_ || weak_from_this().expired()) return;
    partsAttached_ = true;
    addSubview(contentView_);
    placeBackgrounds();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    attachParts();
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
    accessoryView_ = std::move(view);
    attachParts();
    if (accessoryView_ && partsAttached_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::placeBackgrounds() {
    if (!partsAttached_) return;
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

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    showState();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    showState();
}

namespace {
// The delete control of a row in edit mode.
class DeleteControlView : public View {
public:
    using View::View;
    std::string className() const override { return "DeleteControl"; }
    void drawRect(const Rect&) override {
        auto* ctx = GraphicsContext::current();
        if (!ctx) return;
        const Rect b = bounds();
        const double d = 22, x = (b.width() - d) / 2, y = (b.height() - d) / 2;
        ctx->setFillColor(Color::fromRGB(0xE53935));
        ctx->beginPath();
        ctx->addEllipse({x, y, d, d});
        ctx->drawPath(PathDrawingMode::Fill);
        ctx->setFillColor(Color::whiteColor());
        ctx->fillRect({x + 5, y + d / 2 - 1.25, d - 10, 2.5});
    }
};
}  // namespace

void TableViewCell::setShowsDeleteControl(bool shows) {
    if (shows == showsDeleteControl_) return;
    showsDeleteControl_ = shows;
    if (shows && !deleteControl_) {
        deleteControl_ = std::make_shared<DeleteControlView>(Rect{0, 0, kEditControlWidth, bounds().height()});
        deleteControl_->setBackgroundColor(Color::clearColor());
    }
    if (deleteControl_) {
        if (shows && !deleteControl_->superview())
            addSubview(deleteControl_);
        else if (!shows)
            deleteControl_->removeFromSuperview();
    }
    setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
    attachParts();
    Rect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    bool accessory = accessoryView_ || accessoryType_ != TableViewCellAccessoryType::None;
    double contentWidth = b.width() - (accessory ? kAccessoryWidth : 0);
    if (accessoryView_) {
        Size s = accessoryView_->frame().size;
        // A small one is centred in the accessory slot; a wider one (a switch) keeps the
        // margin to the right edge and narrows the content.
        double x = b.maxX() - kAccessoryWidth + (kAccessoryWidth - s.width) / 2;
        if (s.width + kMargin > kAccessoryWidth) {
            x = b.maxX() - kMargin - s.width;
            contentWidth = x - b.minX();
        }
        accessoryView_->setFrame({x, (b.height() - s.height) / 2, s.width, s.height});
    }
    const double indent = editIndent();
    contentView_->setFrame({indent, 0, std::max(0.0, contentWidth - indent), b.height()});
    if (deleteControl_ && showsDeleteControl_) {
        deleteControl_->setFrame({0, 0, kEditControlWidth, b.height()});
        bringSubviewToFront(deleteControl_.get());
    }
    double h = b.height();
    double x = kMargin;
    if (auto img = imageView_->image()) {
        Size s = img->size();
        imageView_->setFrame({x, (h - s.height) / 2, s.width, s.height});
        x += s.width + kMargin;
    } else {
        imageView_->setFrame({});
    }
    double right = contentWidth - kMargin;
    double width = std::max(0.0, right - x);
    switch (style_) {
    case TableViewCellStyle::Default: textLabel_->setFrame({x, 0, width, h}); break;
    case TableViewCellStyle::Subtitle:
        textLabel_->setFrame({x, 0, width, h * 0.55});
        detailTextLabel_->setFrame({x, h * 0.5, width, h * 0.4});
        break;
    case TableViewCellStyle::Value1:
        textLabel_->setFrame({x, 0, width * 0.6, h});
        detailTextLabel_->setFrame({x + width * 0.6, 0, width * 0.4, h});
        break;
    case TableViewCellStyle::Value2:
        textLabel_->setFrame({x, 0, 76, h});
        detailTextLabel_->setFrame({x + 82, 0, std::max(0.0, width - 82), h});
        break;
    }
}

}  // namespace platform
