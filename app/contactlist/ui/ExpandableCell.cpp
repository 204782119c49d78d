/*
 * Draws one row of a filter tree: a name with an icon glyph, and at the right end a small button
 * that shows whether the node is loading, open, closed, or a choice that is picked or not. The
 * tree node holds the loading, loaded and expanded flags, and the row registers itself as the
 * node's load delegate when setCellSource binds the two. A click on the expander flips the
 * expanded flag or starts a load, and the load's begin and end callbacks then update the button
 * and have the parent table refresh. Callbacks from other threads move to the main thread before
 * they touch a view.
 */
#include "app/contactlist/ui/ExpandableCell.h"

#include "app/contactlist/ExpandableNode.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"

namespace {

constexpr const char* kTreeTableStyle = "expandableListView_table_style";

// A value of the tree table's style dictionary.
std::optional<std::string> treeStyleValue(const std::string& key) {
    // A missing style dictionary gives an empty result, so callers need their own fallback.
    auto dict = ZVDialerResourceManager::sharedManager().getPropertyDicByStyle(kTreeTableStyle);
    return dict ? ZVDialerResourceManager::styleString(*dict, key) : std::nullopt;
}

// A colour named by the tree table's style: a colour style's name or a colour text.
platform::Color treeColor(const std::string& key) {
    // The value is tried as a style name first and read as colour text only when no such style
    // exists. A key missing from the style gives a clear colour, so its text would be invisible.
    auto value = treeStyleValue(key);
    if (!value) return platform::Color::clearColor();
    if (auto c = ZVDialerResourceManager::getColorForStyle(*value)) return *c;
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(value);
}

// Icons are plain letters that this font draws as pictures. Without the font the system font of
// the same size steps in, and the letters themselves show.
platform::Font glyphFont(double size) {
    return platform::Font::fontWithName("iPhoneIcon2", size).value_or(platform::Font::systemFont(size));
}

}  // namespace

// ---------------------------------------------------------------- content view

std::shared_ptr<DefaultCellContentView> DefaultCellContentView::initWithFrame(const platform::Rect& frame) {
    auto view = std::make_shared<DefaultCellContentView>(frame);
    const double w = frame.size.width, h = frame.size.height;
    // Within the row, 10 points from its end: a long name is shortened in its middle.
    view->headLabel_ = std::make_shared<platform::Label>(platform::Rect{45, 0, w - 55, h});
    view->headLabel_->setBackgroundColor(platform::Color::clearColor());
    view->headLabel_->setLineBreakMode(platform::LineBreakMode::TruncatingMiddle);
    view->icon_ = std::make_shared<platform::Label>(platform::Rect{12, 13, 26, 26});
    view->icon_->setBackgroundColor(platform::Color::clearColor());
    view->addSubview(view->headLabel_);
    view->addSubview(view->icon_);
    view->applyColors();
    return view;
}

// Looks the colours up afresh on each call and stores none, so the same method serves the first
// build and a later skin change.
void DefaultCellContentView::applyColors() {
    headLabel_->setTextColor(treeColor("textLabel_color"));
    icon_->setTextColor(treeColor("iconLabel_color"));
}

// A null node, or one without a name, leaves the labels as they were. The caller sets the view's
// frame first, because the name's width is worked out from it: a view 208 wide gives a name 153
// wide.
void DefaultCellContentView::fillWithSource(const std::shared_ptr<ExpandableNode>& node) {
    if (!node || !node->data()) return;
    const auto f = frame();
    headLabel_->setText(*node->data());
    headLabel_->setFrame({45, 0, f.size.width - 55, f.size.height});
    icon_->setText(node->imageName());
    icon_->setFont(glyphFont(24));
    icon_->setFrame({12, 13, 26, 26});
}

bool DefaultCellContentView::selfSkinChange(const std::string&) {
    applyColors();
    return true;
}

// Parent and leaf rows are told apart by whether the node can have children, not by how many it
// has now, so a group that is still unloaded already counts as a parent.
std::string InnerCellContentViewCreator::reuseIdentifierForNode(const ExpandableNode& node) const {
    return node.canHaveChildren() ? kParentCell : kLeafCell;
}

// The node plays no part here: parents and leaves get the same view, still without text. The row
// fills it later through fillWithSource.
std::shared_ptr<InnerCellContentView> InnerCellContentViewCreator::createInnerCellContentViewForNodeFrameController(
    const ExpandableNode&, const platform::Rect& frame, const std::shared_ptr<platform::View>& controller) {
    auto view = DefaultCellContentView::initWithFrame(frame);
    WithSkin::setSkinStyleWithHostForStyle(*view, SkinHost(controller), std::string(""));
    return view;
}

// ---------------------------------------------------------------- row

ExpandableCell::ExpandableCell(platform::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : FennickTableViewCell(style, std::move(reuseIdentifier)) {}

ExpandableCell::~ExpandableCell() {
    // The node never calls back a row that is gone.
    if (cellSource_ && cellSource_->loadDataDelegate().get() == static_cast<LoadDataDelegate*>(this))
        cellSource_->setLoadDataDelegate(nullptr);
}

std::shared_ptr<ExpandableCell> ExpandableCell::initWithStyle(platform::TableViewCellStyle style,
                                                              const std::optional<std::string>& reuseIdentifier) {
    return make<ExpandableCell>(style, reuseIdentifier);
}

// The width is the screen's less 60, the same figure showExpanderButton uses to place the button,
// so change both together. The frame is set before the container and the selection background are
// made from it.
void ExpandableCell::setUp(bool useDefaultSelectedBackgroundColor) {
    FennickTableViewCell::setUp(useDefaultSelectedBackgroundColor);
    auto f = frame();
    f.size.width = screenWidth() - 60;
    setFrame(f);
    cellContentContainer_ = std::make_shared<platform::View>(f);
    contentView()->addSubview(cellContentContainer_);
    setSelectedBackgroundView(std::make_shared<platform::View>(f));
}

// Only detaches the old view; the new one joins the container at the next layOutCellContent.
// Passing the current view again leaves it attached.
void ExpandableCell::setCellContent(std::shared_ptr<InnerCellContentView> content) {
    if (cellContent_ && cellContent_ != content) cellContent_->removeFromSuperview();
    cellContent_ = std::move(content);
}

// Binding the same node again skips the delegate change but still refreshes the row, so changed
// flags show. The row must already be owned by a shared_ptr, because shared_from_this is used
// here.
void ExpandableCell::setCellSource(const std::shared_ptr<ExpandableNode>& node) {
    if (node != cellSource_) {
        // The old node is released only if this row is still its delegate; another row may have
        // taken the node over and must keep its callbacks.
        if (cellSource_ && cellSource_->loadDataDelegate().get() == static_cast<LoadDataDelegate*>(this))
            cellSource_->setLoadDataDelegate(nullptr);
        cellSource_ = node;
        if (cellSource_) cellSource_->setLoadDataDelegate(std::static_pointer_cast<ExpandableCell>(shared_from_this()));
    }
    notifyCellSourceChanged();
}

void ExpandableCell::notifyCellSourceChanged() {
    if (platform::isMainThread()) {
        onCellSourceChanged();
        return;
    }
    // The weak reference lets a row that is destroyed before the main queue gets here be skipped.
    // The queued step reads the node when it runs, so the latest one bound is shown.
    std::weak_ptr<ExpandableCell> weak = std::static_pointer_cast<ExpandableCell>(shared_from_this());
    platform::Queue::main()->async([weak] {
        if (auto row = weak.lock()) row->onCellSourceChanged();
    });
}

void ExpandableCell::onCellSourceChanged() {
    layOutCellContent();
    setExpanderButtonStatus();
    setNeedsDisplay();
}

void ExpandableCell::layOutCellContent() {
    if (!cellContent_) return;
    const auto f = frame();
    const double w = f.size.width, h = f.size.height;
    // Leaves a square as wide as the row is high for the expander: a row of 260 by 52 gives
    // content 208 wide.
    cellContent_->setFrame({0, 0, w - h, h});
    if (cellContent_->superview() != cellContentContainer_) cellContentContainer_->addSubview(cellContent_);
    cellContent_->fillWithSource(cellSource_);
}

void ExpandableCell::layoutSubviews() {
    FennickTableViewCell::layoutSubviews();
    // The content follows the size the table gives the row: a row filled before the table
    // sized it (the tree's load ended first) must come out as one filled after.
    layOutCellContent();
}

// The order of the tests matters. Loading comes before expanded, since a click marks the node
// expanded while its load still runs. An expanded node whose load brought no children becomes
// selectable like a leaf, but collapsed it counts as closed.
int ExpandableCell::deriveExpanderStatus() const {
    const auto& n = cellSource_;
    if (!n || !n->canHaveChildren()) return kSelectable;
    if (n->isDataLoading()) return kLoading;
    if (!n->isDataLoaded() || !n->isExpanded()) return kClosed;
    return n->children().empty() ? kSelectable : kOpen;
}

void ExpandableCell::showExpanderButton() {
    if (expanderButton_) return;
    const double w = screenWidth() - 60, h = frame().size.height;
    // Centres the button across the square at the row's end, 2 points below the middle. With a
    // width of 260 and a height of 52, x is 260 - 34 = 226 and y is 18 + 2 = 20.
    expanderButton_ = std::make_shared<ZVUIButton>(platform::Rect{w - (h + 16) / 2, (h - 16) / 2 + 2, 16, 16});
    expanderButton_->setBackgroundColor(platform::Color::clearColor());
    expanderButton_->titleLabel()->setFont(glyphFont(16));
    // The row owns the button and the button owns this action, so a strong reference would form a
    // cycle and keep the row alive.
    std::weak_ptr<ExpandableCell> weak = std::static_pointer_cast<ExpandableCell>(shared_from_this());
    expanderButton_->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto row = weak.lock()) row->onExpanderClicked();
        },
        platform::ControlEvents::TouchUpInside);
    loadingIndicator_ = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorStyle::White);
    loadingIndicator_->setHidesWhenStopped(true);
    // 24 points wide from -4, so its centre falls at 8, the middle of the 16-point button.
    loadingIndicator_->setFrame({-4, -4, 24, 24});
    expanderButton_->addSubview(loadingIndicator_);
    // Disabled: a touch on it reaches the row, whose selection the tree handles.
    expanderButton_->setEnabled(false);
    contentView()->addSubview(expanderButton_);
}

// The button is created on first use, before the indicator is touched. While loading, glyph and
// colour stay unset, so the loop at the end gives the button no title beside the spinner.
void ExpandableCell::setExpanderButtonStatus(int status) {
    showExpanderButton();
    status_ = status;
    std::optional<std::string> glyph;
    std::optional<platform::Color> color;
    switch (status) {
    case kLoading: loadingIndicator_->startAnimating(); break;
    case kOpen:
    case kClosed:
        loadingIndicator_->stopAnimating();
        glyph = status == kOpen ? "o" : "p";
        color = ZVDialerResourceManager::getColorForStyle(status == kOpen ? "expandableCell_more_active_color"
                                                                          : "expandableCell_more_normal_color");
        break;
    default: {
        bool chosen = false;
        auto container = container_.lock();
        auto selected = container ? container->returnLastSelected() : nullptr;
        if (selected) {
            // Compared by description, so a rebuilt node of the chosen filter keeps the mark.
            chosen = cellSource_ && cellSource_->nodeDescription() && selected->nodeDescription() &&
                     *cellSource_->nodeDescription() == *selected->nodeDescription();
        } else {
            // With no filter chosen yet, the row for all contacts carries the mark.
            chosen = cellSource_ && cellSource_->kind() == FilterNodeKind::AllContacts;
        }
        glyph = chosen ? "r" : "q";
        color = ZVDialerResourceManager::getColorForStyle(chosen ? "expandableCell_select_press_color"
                                                                 : "expandableCell_select_normal_color");
        loadingIndicator_->stopAnimating();
        break;
    }
    }
    // The button is kept disabled, so the title for that state is the one seen; Normal is set
    // alike to keep the two in step.
    for (unsigned state : {platform::ControlState::Normal, platform::ControlState::Disabled}) {
        expanderButton_->setTitle(glyph, state);
        expanderButton_->setTitleColor(color, state);
    }
}

void ExpandableCell::onExpanderClicked() {
    if (!cellSource_ || !cellSource_->canHaveChildren()) return;
    if (cellSource_->isDataLoaded()) {
        cellSource_->setIsExpanded(!cellSource_->isExpanded());
        setExpanderButtonStatus();
        notifyParentView();
        return;
    }
    // A click during a load starts no second one. The node is marked expanded right away so that
    // it opens when the load ends; onEndLoadData then refreshes the table.
    if (!cellSource_->isDataLoading()) cellSource_->loadDataAsync();
    cellSource_->setIsExpanded(true);
}

void ExpandableCell::notifyParentView() {
    if (auto parent = parentTableView_.lock()) parent->refreshParentTable();
}

void ExpandableCell::onBeginLoadData() {
    if (!platform::isMainThread()) {
        auto self = std::static_pointer_cast<ExpandableCell>(shared_from_this());
        // The loading thread waits here until the row is updated, so the main thread must not be
        // waiting for that thread at the same time.
        platform::Queue::main()->sync([self] { self->onBeginLoadData(); });
        return;
    }
    setExpanderButtonStatus(kLoading);
}

void ExpandableCell::onEndLoadData(ExpandableNode& node) {
    if (!platform::isMainThread()) {
        auto self = std::static_pointer_cast<ExpandableCell>(shared_from_this());
        // Capturing the node by reference relies on sync, which returns only after the block has
        // run; with async the reference could outlive the node.
        platform::Queue::main()->sync([self, &node] { self->onEndLoadData(node); });
        return;
    }
    setExpanderButtonStatus();
    notifyParentView();
}

// Styles are read on each draw, so a new skin shows at the next redraw. The row for all contacts
// gets a pair of lines at its top as well as the pair at the bottom.
void ExpandableCell::drawRect(const platform::Rect& rect) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    const double w = rect.size.width, h = rect.size.height;
    ctx->setFillColor(platform::Color::clearColor());
    ctx->fillRect(rect);
    // Separator values are read as colour text only, without the style-name lookup that treeColor
    // tries first.
    const auto down =
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(treeStyleValue("downSeperateLine_color"));
    const auto up =
        ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(treeStyleValue("upSeperateLine_color"));
    ctx->setStrokeColor(down);
    ctx->strokeRect({0, h - 0.5, w, 0.5});
    ctx->setStrokeColor(up);
    ctx->strokeRect({0, h, w, 0.5});
    if (cellSource_ && cellSource_->kind() == FilterNodeKind::AllContacts) {
        ctx->setStrokeColor(up);
        ctx->strokeRect({0, 0, w, 0.5});
        ctx->setStrokeColor(down);
        ctx->strokeRect({0, -1, w, 1});
    }
    // setUp creates this background without a colour; it gets one here.
    if (auto selected = selectedBackgroundView())
        selected->setBackgroundColor(
            ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(treeStyleValue("selected_color")));
}
