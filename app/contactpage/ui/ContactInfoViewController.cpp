/*
 * Ties the height of a collapsing header to the scrolling of the table below it, and hands taps to
 * a weakly held delegate. viewDidLoad builds the views from infoModel, while the rows come from
 * numberArray and subArray, which have to be in place before a reload. During a scroll,
 * scrollViewDidScroll turns the table's offset into a header height; when the movement ends,
 * scrollView picks the end to snap to from that height and scrollDown_. Both go through
 * setHeaderHeight, which moves the header's lower edge and the table's top together.
 */
#include "app/contactpage/ui/ContactInfoViewController.h"

#include <algorithm>

#include "app/contactpage/ContactInfoCellModel.h"
#include "app/contactpage/ContactInfoModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ScrollViewButton.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Pasteboard.h"

namespace {

void setHeight(platform::View& view, double height) {
    auto frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

}  // namespace

// deallocTheController carries no argument, so the opener has to know by itself which page has
// ended. A delegate that is already gone is skipped, and shared_from_this can no longer be used
// here.
ContactInfoViewController::~ContactInfoViewController() {
    if (auto d = delegate()) d->deallocTheController();
}

double ContactInfoViewController::fullHeight() const { return ContactInfoMainView::expandedHeight(); }

double ContactInfoViewController::shrunkHeight() const { return ContactInfoMainView::collapsedHeight(); }

void ContactInfoViewController::viewDidLoad() {
    auto root = view();
    auto& skin = ZVDialerResourceManager::sharedManager();
    root->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("zv_color_grey_50"));
    if (auto style = skin.getPropertyDicByStyle("KnownContactInforViewController_style"))
        if (auto colour = ZVDialerResourceManager::styleString(*style, "backgroundColor"))
            root->setBackgroundColor(skin.getUIColorFromNumberString(*colour));

    const double W = screenWidth();
    const ContactInfoModel empty;
    // Without an infoModel the views are built from an empty model that lives only until this
    // function returns; a later refreshView draws the real one.
    const ContactInfoModel& model = infoModel ? *infoModel : empty;
    auto self = std::static_pointer_cast<ContactInfoViewController>(shared_from_this());

    mainView_ = ContactInfoMainView::initWithFrameInfoModel({0, 0, W, fullHeight()}, model);
    mainView_->setDelegate(self);
    root->addSubview(mainView_);
    // Starting point for the direction test in scrollViewDidScroll. Left at 0, the first scroll
    // would count as the header growing.
    lastMainHeight_ = static_cast<float>(mainView_->frame().size.height);

    headerView_ = ContactInfoHeaderView::initWithFrameAndInfoModel({0, 0, W, shrunkHeight()}, model);
    headerView_->setDelegate(self);
    root->addSubview(headerView_);

    const double top = mainView_->frame().size.height;
    tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, top, W, screenHeight() - top},
                                                       platform::TableViewStyle::Plain);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setClipsToBounds(true);
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    tableView_->setBackgroundColor(ZVDialerResourceManager::getColorForStyle("zv_color_grey_50"));
    root->addSubview(tableView_);

    // The page owns the table, the table its recognizer and the recognizer this closure, so a
    // strong pointer here would close a cycle and the page would never be released.
    std::weak_ptr<ContactInfoViewController> weak = self;
    auto press = std::make_shared<platform::LongPressGestureRecognizer>([weak](platform::GestureRecognizer& g) {
        if (auto page = weak.lock()) page->onTableViewLongPress(g);
    });
    press->minimumPressDuration = kLongPressDuration;
    tableView_->addGestureRecognizer(press);
}

void ContactInfoViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    platform::Application::sharedApplication().setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

void ContactInfoViewController::refreshView() {
    // Before loading there are no views to draw into, and nothing is lost, because viewDidLoad
    // reads infoModel itself.
    if (!isViewLoaded() || !infoModel) return;
    mainView_->refreshView(*infoModel);
    headerView_->refreshHeaderView(*infoModel);
    tableView_->reloadData();
}

void ContactInfoViewController::refreshTableView() {
    // infoModel is not needed here, since the rows come from the two arrays alone.
    if (isViewLoaded()) tableView_->reloadData();
}

void ContactInfoViewController::refreshButtonView() {
    if (!isViewLoaded() || !infoModel) return;
    mainView_->refreshButtonView(*infoModel);
    headerView_->refreshHeaderView(*infoModel);
}

// ---- passed on ----

void ContactInfoViewController::onLeftButtonAction() {
    if (auto d = delegate()) d->popViewController();
}
void ContactInfoViewController::onRightButtonAction() {
    if (auto d = delegate()) d->onRightButtonAction();
}
void ContactInfoViewController::onIconButtonAction() {
    if (auto d = delegate()) d->onIconButtonAction();
}
void ContactInfoViewController::onButtonPressed(int tag) {
    if (auto d = delegate()) d->onButtonPressed(tag);
}
void ContactInfoViewController::onCellRightButtonPressed(const std::shared_ptr<ContactInfoCellModel>& model) {
    if (auto d = delegate()) d->onCellRightButtonPressed(model);
}

// ---- table ----

std::shared_ptr<ContactInfoCellModel> ContactInfoViewController::modelAt(platform::IndexPath ip) const {
    const auto& rows = ip.section == 0 ? numberArray : subArray;
    // A row outside its array gives null rather than a bad access; the height, tap and long press
    // code test for that.
    if (ip.section > 1 || ip.row < 0 || static_cast<size_t>(ip.row) >= rows.size()) return nullptr;
    return rows[static_cast<size_t>(ip.row)];
}

bool ContactInfoViewController::implements(platform::TableOptional option) const {
    using O = platform::TableOptional;
    // An optional table method left out of this list is reported as not provided, even if the
    // class overrides it.
    return option == O::NumberOfSections || option == O::HeightForRow || option == O::HeightForHeaderInSection ||
           option == O::ViewForHeaderInSection || option == O::DidSelectRow;
}

// An empty subArray drops section 1 altogether and its 20 high spacer with it, while section 0
// stays even without numbers.
int ContactInfoViewController::numberOfSections(platform::TableView&) { return subArray.empty() ? 1 : 2; }

int ContactInfoViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return static_cast<int>(section == 0 ? numberArray.size() : subArray.size());
}

std::shared_ptr<platform::TableViewCell> ContactInfoViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                          platform::IndexPath ip) {
    auto model = modelAt(ip);
    auto cell = std::dynamic_pointer_cast<ContactInfoCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell) {
        cell->refreshView(model);
    } else {
        cell = ContactInfoCell::initWithStyleReuseIdentifierContactInfoCellModelPersonId(
            platform::TableViewCellStyle::Default, kCellIdentifier, model, infoModel ? infoModel->personId : 0);
        // The delegate and the person id are given only to a new cell; a reused one just gets the
        // model of its new row.
        cell->setDelegate(std::static_pointer_cast<ContactInfoViewController>(shared_from_this()));
    }
    // Set on both paths, because a reused cell may still carry the line state of its former row.
    // With three rows, rows 0 and 1 show the line and row 2 hides it.
    if (ip.row + 1 < numberOfRowsInSection(table, ip.section))
        cell->showBottomLine();
    else
        cell->hideBottomLine();
    return cell;
}

double ContactInfoViewController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    auto model = modelAt(ip);
    // The null test comes first, so the later reads of cellType and mainStr have a model to work
    // on.
    if (!model || model->cellType == ContactInfoCellModel::kPhoneNumber ||
        model->cellType == ContactInfoCellModel::kFaceTime)
        return ContactInfoCell::kLeastRowHeight;
    return ContactInfoCell::rowHeightForText(model->mainStr);
}

double ContactInfoViewController::heightForHeaderInSection(platform::TableView&, int section) {
    return section == 0 ? 0 : 20;
}

std::shared_ptr<platform::View> ContactInfoViewController::viewForHeaderInSection(platform::TableView&, int section) {
    if (section == 0) return nullptr;
    auto spacer = std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), 20});
    spacer->setBackgroundColor(platform::Color::clearColor());
    return spacer;
}

void ContactInfoViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // The delegate may close the page in answer to the tap. This reference keeps the page, and
    // with it the table, alive until the row is deselected.
    auto keep = shared_from_this();
    if (auto model = modelAt(ip))
        if (auto d = delegate()) d->onSelectCell(model);
    table.deselectRowAtIndexPath(ip, true);
}

// ---- scrolling ----

void ContactInfoViewController::setHeaderHeight(double height) {
    setHeight(*mainView_, height);
    auto frame = tableView_->frame();
    tableView_->setFrame({frame.origin.x, height, frame.size.width, screenHeight() - height});
    mainView_->doViewShrunk();
}

void ContactInfoViewController::scrollViewDidScroll(platform::ScrollView& scroll) {
    const double y = scroll.contentOffset().y;
    // An offset of 0 asks for no change, which also ends the matter if the reset to 0 below calls
    // back into this method.
    if (y == 0 || !mainView_) return;
    const double current = mainView_->frame().size.height;
    const double wanted = current - y;
    // Compares the height before this step with the height before the previous one, so the
    // direction trails by one scroll event.
    scrollDown_ = current > lastMainHeight_;
    lastMainHeight_ = static_cast<float>(current);
    double height = wanted;
    if (wanted < shrunkHeight()) {
        height = shrunkHeight();
    } else if (wanted > fullHeight()) {
        height = fullHeight();
    } else {
        // The header has taken up the whole movement, so the rows must not move as well. At either
        // limit the offset is kept instead, and the table scrolls normally.
        scroll.setContentOffset({0, 0});
    }
    setHeaderHeight(height);
}

void ContactInfoViewController::scrollViewWillBeginDragging(platform::ScrollView&) { postScrollEnable(false); }

void ContactInfoViewController::scrollViewDidEndDragging(platform::ScrollView&, bool willDecelerate) {
    if (!willDecelerate) scrollView();
}

void ContactInfoViewController::scrollViewDidEndDecelerating(platform::ScrollView&) { scrollView(); }

void ContactInfoViewController::scrollView() {
    // Outer scrolling is allowed again only when the table rests at its top; otherwise it stays
    // off, as it was set when the drag began.
    postScrollEnable(tableView_->contentOffset().y == 0);
    const double current = mainView_->frame().size.height;
    if (current <= shrunkHeight() || current >= fullHeight()) return;
    // The threshold depends on the direction, so a smaller movement is enough to carry on the way
    // the header was going. With limits of, say, 60 and 260, a growing header opens above 60 + 200
    // * 0.4 = 140, while a shrinking one stays open only above 200.
    const double f = scrollDown_ ? 0.4 : 0.7;
    const double threshold = shrunkHeight() + (fullHeight() - shrunkHeight()) * f;
    const double target = current > threshold ? fullHeight() : shrunkHeight();
    std::weak_ptr<ContactInfoViewController> weak =
        std::static_pointer_cast<ContactInfoViewController>(shared_from_this());
    platform::View::animateWithDuration(
        kSnapDuration, 0, platform::AnimationOption::CurveEaseIn,
        [weak, target] {
            if (auto page = weak.lock()) page->setHeaderHeight(target);
        },
        [](bool) { postScrollEnable(true); });
}

void ContactInfoViewController::postScrollEnable(bool enabled) {
    platform::NotificationCenter::defaultCenter().post(
        N_SCROLL_ENABLE, nullptr, platform::Value(platform::Value::Dictionary{{KEY_SCROLL, platform::Value(enabled)}}));
}

// ---- long press and Copy ----

void ContactInfoViewController::onTableViewLongPress(platform::GestureRecognizer& recognizer) {
    // A long press reports several states; acting on the first alone shows the menu once per
    // press.
    if (recognizer.state() != platform::GestureRecognizerState::Began) return;
    const auto ip = tableView_->indexPathForRowAtPoint(recognizer.locationInView(tableView_.get()));
    if (!ip) return;
    auto model = modelAt(*ip);
    if (!model) return;
    becomeFirstResponder();
    auto& menu = platform::EditMenu::shared();
    // The menu is shared, so items left by another user of it are cleared first.
    menu.setMenuItems({});
    menu.setTargetRect(tableView_->rectForRowAtIndexPath(*ip), tableView_);
    menu.setMenuVisible(true);
    // Keeps the text itself rather than the row, so Copy gives the pressed value even if the table
    // reloads meanwhile.
    copyStr_ = model->mainStr;
}

void ContactInfoViewController::performAction(const std::string& action) {
    if (action != "copy:") return;
    // A row without text leaves the pasteboard as it was.
    if (copyStr_) platform::Pasteboard::general().setString(*copyStr_);
    resignFirstResponder();
}
