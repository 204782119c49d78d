/*
 * Builds the call-history page from callList and reports what the user does on it. Below the
 * header bar, a table and a no-calls view share one area, and refreshView shows one and hides the
 * other. Sections and rows are read straight from callList on each table query, so whoever changes
 * the list must call refreshView afterwards. Header presses, row taps and swipe deletes go on to
 * the delegate. Nothing here changes callList or switches the editing state by itself.
 */
#include "app/contactpage/ui/ContactHistoryViewController.h"

#include "app/contactpage/ContactHistoryInfo.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/contactpage/ui/ContactHistoryCell.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

namespace {

// Falls back to black when the skin has no colour for the style, because the text colour setters
// here are given a plain colour, not an optional one.
platform::Color pageColour(const char* style) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(platform::Color::blackColor());
}

// If the named font can't be found, the system font of the same size is used, so an icon label
// would then show its plain letter.
std::shared_ptr<platform::Label> centredLabel(const platform::Rect& frame, const char* font, double size,
                                              const char* colour, const std::string& text) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::fontWithName(font, size).value_or(platform::Font::systemFont(size)));
    label->setTextColor(pageColour(colour));
    label->setText(text);
    return label;
}

}  // namespace

// The owner is told while the object is going away: weak pointers to this controller have already
// expired, so the call passes no reference to it. An owner that is gone first is simply skipped.
ContactHistoryViewController::~ContactHistoryViewController() {
    if (auto d = delegate()) d->deallocHistoryViewController();
}

void ContactHistoryViewController::viewDidLoad() {
    auto root = view();
    const double W = screenWidth();
    const double H = screenHeight();
    root->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("zv_color_grey_50"));
    // Needs the controller to be owned by a shared_ptr. The bar and the table receive it as a weak
    // pointer, so the views it owns don't keep it alive in a cycle.
    auto self = std::static_pointer_cast<ContactHistoryViewController>(shared_from_this());

    // Takes the place of infoModel when the owner has set none, since the header bar needs a
    // reference to some model.
    const ContactInfoModel empty;
    headerBar_ = ContactHistoryHeaderBar::initWithFrameAndModel({0, 0, W, headerBarTopOffset() + 45},
                                                                infoModel ? *infoModel : empty);
    headerBar_->setDelegate(self);
    root->addSubview(headerBar_);

    // Read back from the bar so that the list begins where the bar ends. With a top offset of 20
    // the bar is 65 high, and on a 568-point screen the area below gets 503.
    const double top = headerBar_->frame().size.height;
    const platform::Rect below{0, top, W, H - top};
    tableView_ = std::make_shared<platform::TableView>(below, platform::TableViewStyle::Plain);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setClipsToBounds(true);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(60);
    tableView_->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("zv_color_grey_50"));
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    root->addSubview(tableView_);

    noRecordView_ = std::make_shared<platform::View>(below);
    noRecordView_->setBackgroundColor(platform::Color::clearColor());
    // The icon's top is 30% down the whole screen, converted to this view's own coordinates. For H
    // = 568 and top = 65 that is 170.4 - 65 = 105.4, and the text follows at 225.4.
    const double iconY = H * 0.3 - top;
    noRecordView_->addSubview(
        centredLabel({0, iconY, W, 100}, "iPhoneIcon3", 100, "zv_color_black_transparency_100", "a"));
    noRecordView_->addSubview(centredLabel({0, iconY + 100 + 20, W, 18}, "Helvetica-Light", 15,
                                           "zv_color_black_transparency_400", kNoRecordText));
    for (const auto& faint : noRecordView_->subviews())
        platform::ReviewExemptions::exempt(
            faint, platform::kReviewContrast,
            "the design draws the empty history's glyph in zv_color_black_transparency_100 and its text in "
            "zv_color_black_transparency_400");
    root->addSubview(noRecordView_);
    // Comes last because it uses all three views; it sets the first hidden states and the header
    // mode.
    refreshView();
}

// The status bar style belongs to the whole application, so it is set on each appearance, not once
// at load.
void ContactHistoryViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

// Does nothing before the view loads, when the table and the no-calls view are still null. Data
// set that early isn't lost, as viewDidLoad ends with this call.
void ContactHistoryViewController::refreshView() {
    if (!isViewLoaded()) return;
    // Counts days, not calls: a day with an empty dateArray still brings up the table, with a
    // title and no rows.
    const bool none = callList.empty();
    noRecordView_->setHidden(!none);
    tableView_->setHidden(none);
    refreshHeaderMode(none ? ContactHistoryHeaderBar::kNoCalls : ContactHistoryHeaderBar::kNormal);
    tableView_->reloadData();
}

void ContactHistoryViewController::refreshHeaderMode(int mode) {
    if (headerBar_) headerBar_->refreshHeaderMode(mode);
}

// Changes the table only; the header bar's mode is set separately through refreshHeaderMode. A
// repeated call returns early, so the animation and the layout don't run twice.
void ContactHistoryViewController::showEditingMode() {
    if (!tableView_ || tableView_->isEditing()) return;
    tableView_->setEditing(true, true);
    relayoutCells();
}

void ContactHistoryViewController::exitEditingMode() {
    if (!tableView_ || !tableView_->isEditing()) return;
    tableView_->setEditing(false, true);
    relayoutCells();
}

// Marks each cell first, since layoutIfNeeded skips a cell that isn't marked, then lays it out at
// once instead of in the next pass.
void ContactHistoryViewController::relayoutCells() {
    for (const auto& cell : tableView_->visibleCells()) {
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }
}

void ContactHistoryViewController::headerLeftButtonAction(int mode) {
    if (auto d = delegate()) d->headerLeftButtonAction(mode);
}

void ContactHistoryViewController::headerRightButtonAction(int mode) {
    if (auto d = delegate()) d->headerRightButtonAction(mode);
}

// Gives null for a path outside callList. With days of 2 and 3 calls, section 1 row 2 is the last
// call, while section 1 row 3 and section 2 row 0 give null. The entries of callList themselves
// must not be null.
std::shared_ptr<CallLogDataModel> ContactHistoryViewController::callAt(platform::IndexPath ip) const {
    if (ip.section < 0 || static_cast<size_t>(ip.section) >= callList.size()) return nullptr;
    const auto& calls = callList[static_cast<size_t>(ip.section)]->dateArray;
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= calls.size()) return nullptr;
    return calls[static_cast<size_t>(ip.row)];
}

// Lists the optional table methods this class overrides. A further optional override needs its
// entry here too.
bool ContactHistoryViewController::implements(platform::TableOptional option) const {
    using O = platform::TableOptional;
    return option == O::NumberOfSections || option == O::HeightForHeaderInSection ||
           option == O::ViewForHeaderInSection || option == O::CanEditRow || option == O::CommitEditingStyle ||
           option == O::DidSelectRow;
}

int ContactHistoryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= callList.size()) return 0;
    return static_cast<int>(callList[static_cast<size_t>(section)]->dateArray.size());
}

std::shared_ptr<platform::TableViewCell> ContactHistoryViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                             platform::IndexPath ip) {
    auto call = callAt(ip);
    // The cast gives null both when no cell is waiting for reuse and when the waiting cell is of
    // another type; either way a new one is built.
    auto cell = std::dynamic_pointer_cast<ContactHistoryCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell)
        cell->refreshView(call);
    else
        cell = ContactHistoryCell::initWithStyleReuseIdentifierCallLogModel(platform::TableViewCellStyle::Default,
                                                                            kCellIdentifier, call);
    // Set both ways because a reused cell keeps its old line. In a day of 3 calls, rows 0 and 1
    // show the line and row 2 doesn't.
    if (ip.row + 1 < numberOfRowsInSection(table, ip.section))
        cell->showBottomLine();
    else
        cell->hideBottomLine();
    return cell;
}

std::shared_ptr<platform::View> ContactHistoryViewController::viewForHeaderInSection(platform::TableView&,
                                                                                     int section) {
    const double W = screenWidth();
    auto header = std::make_shared<platform::View>(platform::Rect{0, 0, W, 30});
    header->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("zv_color_grey_50"));
    auto label = std::make_shared<platform::Label>(platform::Rect{16, 0, W - 32, 30});
    label->setBackgroundColor(platform::Color::clearColor());
    label->setFont(platform::Font::fontWithName("Helvetica-Light", 11).value_or(platform::Font::systemFont(11)));
    label->setTextColor(pageColour("zv_color_grey_400"));
    platform::ReviewExemptions::exempt(label, platform::kReviewContrast,
                                       "the design draws a day's title in zv_color_grey_400 on zv_color_grey_50");
    // An unknown section gets a header without a title, not a null view.
    if (section >= 0 && static_cast<size_t>(section) < callList.size())
        label->setText(callList[static_cast<size_t>(section)]->dateStr);
    header->addSubview(label);
    return header;
}

// The row isn't removed here. The owner deletes the call, updates callList and then refreshes, so
// the table and its data stay in step. The local pointer keeps the call alive meanwhile.
void ContactHistoryViewController::commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle style,
                                                      platform::IndexPath ip) {
    if (style != platform::TableViewCellEditingStyle::Delete) return;
    auto call = callAt(ip);
    if (!call) return;
    if (auto d = delegate()) d->deleteCallLog(call);
}

void ContactHistoryViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // The delegate may let go of this page while handling the tap. This reference keeps the
    // controller, and the table it owns, alive until the deselection below.
    auto keep = shared_from_this();
    if (auto call = callAt(ip))
        if (auto d = delegate()) d->onSelectHistoryCell(call);
    table.deselectRowAtIndexPath(ip, true);
}
