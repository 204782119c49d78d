/*
 * Shows the contacts who use the product, grouped into sections, with an index bar, a long-press
 * panel in the rows, a command sheet and an invitation strip. Data takes one path: getDefaultValue
 * queues a load on a background queue shared by the pages, loadSnapshot collects keys and rows
 * there, and applyLoad swaps them in on the main queue and reloads the table. Table callbacks read
 * keyArray_ for the section order and valuesDic_ for the rows, so the two are replaced together.
 * sectionMap_ is derived from the keys and lets the index bar turn a letter into a section.
 * LongGestureController holds the long-press state, and the page asks it for row heights and tap
 * handling.
 */
#include "app/contactlist/ui/ContactZuviViewController.h"

#include <algorithm>
#include <cmath>

#include "app/account/ui/share/VoipShareAllView.h"
#include "app/contactlist/FilterNodeKinds.h"
#include "app/contactlist/ui/GroupOperationCommandCreator.h"
#include "app/contactlist/ui/PhotoAreaButton.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactModelNew.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/voip/ZuviMembersManager.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using platform::Rect;

namespace {

constexpr const char* kReuseIdentifier = "contact_zuvi";

// Two ways to a skin colour: this one goes through the manager's number-string lookup, styleColor
// below through the style table, with a transparent colour when the style has none.
platform::Color numberColor(const char* name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(name));
}

platform::Color styleColor(const char* name) {
    return ZVDialerResourceManager::getColorForStyle(name).value_or(platform::Color::clearColor());
}

platform::Font lightFont(double size) {
    return platform::Font::fontWithName("Helvetica-Light", size).value_or(platform::Font::systemFont(size));
}

// The left inset of the list's content by screen height.
double bandMargin() {
    const double h = screenHeight();
    return h < 600 ? 9 : h <= 700 ? 11 : 13;
}

// A skin resource as a button background: its picture, or its colour filled in.
std::shared_ptr<platform::Image> buttonBackground(const char* style, const Rect& frame) {
    auto resource = ZVDialerResourceManager::sharedManager().getResourceByStyle(style);
    if (resource.image) return resource.image;
    // Only the size of the frame is used: the image is filled from 0, 0, while the frame's origin
    // is the button's place in the strip. A resource with neither picture nor colour gives
    // nullptr.
    if (resource.color)
        return FunctionUtility::imageWithColorWithFrame(*resource.color, {0, 0, frame.size.width, frame.size.height});
    return nullptr;
}

// The loads of every page run here one at a time, in the order they started. A load
// running when the process exits finishes before the statics it reads are destroyed (the
// directory's are made first); loads not yet started are dropped.
const std::shared_ptr<platform::Queue>& loadQueue() {
    // The queue is held through a pointer that is not deleted, so it is still valid while other
    // statics are being destroyed. The local static also makes the first call from several threads
    // create a single queue.
    static const auto* queue = [] {
        // The count is discarded; the call is here to get the directory's statics constructed
        // before the queue exists.
        ZuviMembersManager::getZuvierArrayCount();
        auto* q = new std::shared_ptr<platform::Queue>(platform::Queue::serial("contact-zuvi-load"));
        (*q)->finishBeforeExit(platform::Duration(2.0));
        return q;
    }();
    return *queue;
}

}  // namespace

ContactZuviViewController::~ContactZuviViewController() {
    // The controller is made in viewDidLoad, so it is null for a page that was not shown.
    if (longGestureController_) longGestureController_->tearDown();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ContactZuviViewController> ContactZuviViewController::self() {
    // Can't be used from the destructor, where shared_from_this throws.
    return std::static_pointer_cast<ContactZuviViewController>(shared_from_this());
}

std::string ContactZuviViewController::titleForCount(int32_t count) {
    // A count of 12 gives "Zuvi好友(12)". Both the first header and each finished load take the
    // title from here.
    return "Zuvi好友(" + std::to_string(count) + ")";
}

void ContactZuviViewController::viewDidLoad() {
    auto root = view();
    auto me = self();
    // Starts with no sections, so the table is empty until the first load has been applied.
    valuesDic_.clear();
    keyArray_.clear();
    root->setBackgroundColor(numberColor("defaultBackground_color"));
    buildHeader();
    pullDownSheet_ = PullDownSheet::initWithContent({});
    pullDownSheet_->setDelegate(std::weak_ptr<PullDownSheetDelegate>(me));
    root->addSubview(pullDownSheet_);
    buildStrip();

    const double w = screenWidth();
    // The table begins below the header and the invitation strip and takes the rest of the screen
    // height.
    const double y = headerBarHeight() + kStripHeight;
    tableView_ =
        std::make_shared<platform::TableView>(Rect{0, y, w, screenHeight() - y}, platform::TableViewStyle::Plain);
    WithSkin::setSkinStyleWithHostForStyle(*tableView_, SkinHost(root),
                                           std::string("UITableView_withBackground_style"));
    // The table takes both of its callback targets weakly, because the page owns the table.
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setRowHeight(kRowHeight);
    tableView_->setSectionHeaderHeight(kHeaderHeight);
    root->addSubview(tableView_);

    // The index bar and the loading view take their place from the table's frame, so the table has
    // to be made first. The bar covers the right 24 points, the width the rows leave free.
    const Rect table = tableView_->frame();
    indexView_ = SectionIndexView::initSectionIndexView({w - 24, table.origin.y, 24, table.size.height});
    WithSkin::setSkinStyleWithHostForStyle(*indexView_, SkinHost(root), std::string("DRAW_RECT_STYLE"));
    indexView_->setDelegate(std::weak_ptr<SectionIndexDelegate>(me));
    // Stays hidden until a load brings at least one section that the bar has a key for.
    indexView_->setHidden(true);
    root->addSubview(indexView_);

    // Made here but not attached: addClearView puts it on the page and endNavigateSection takes it
    // off again. The radius of 35 is half its side, which makes it round.
    clearView_ = std::make_shared<ClearView>(Rect{w - 150, 150, 70, 70});
    WithSkin::setSkinStyleWithHostForStyle(*clearView_, SkinHost(root), std::string("ClearViewBackground_color"));
    clearView_->setAlpha(0.7);
    clearView_->setCornerRadius(35);
    clearView_->setClipsToBounds(true);

    // Needs the finished table and reports entering and leaving the mode to this page, which it
    // holds weakly.
    longGestureController_ = LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
        AppContext::get().navigationController(), tableView_, std::weak_ptr<LongGestureStatusChangeDelegate>(me),
        kLongGestureType);

    // Lies over the table and the index bar because it is added after both. The 33-point spinner
    // is centred across: with a width of 320 its x is 143.5. Its top is 40 points above the
    // middle.
    loadingView_ = std::make_shared<platform::View>(table);
    loadingView_->setBackgroundColor(platform::Color::clearColor());
    root->addSubview(loadingView_);
    const auto lw = table.size.width, lh = table.size.height;
    loadingDissy_ = std::make_shared<platform::ImageView>(Rect{lw / 2 - 16.5, lh / 2 - 40, 33, 33});
    loadingDissy_->setImage(ZVDialerResourceManager::sharedManager().getImageByName("loading_circle@2x.png"));
    loadingView_->addSubview(loadingDissy_);
    loadingView_->setHidden(true);

    // Person changes may be posted on any thread; a load only queues work.
    std::weak_ptr<ContactZuviViewController> weak = me;
    // Registered under this, which is what the destructor removes, while the callback itself goes
    // through a weak pointer. A notification that arrives as the page goes away thus finds no page
    // and does nothing.
    platform::NotificationCenter::defaultCenter().addObserver(this, N_PERSON_DATA_CHANGED, nullptr,
                                                              [weak](const platform::Notification&) {
                                                                  if (auto page = weak.lock()) page->getDefaultValue();
                                                              });
}

void ContactZuviViewController::buildHeader() {
    std::weak_ptr<ContactZuviViewController> weak = self();
    // The header: back, the count of product users as the title, the group-command menu.
    PageHeaderParts header;
    // This count comes from the directory directly, so the title has a number before the first
    // load finishes; applyLoad sets it again.
    header.title = titleForCount(ZuviMembersManager::getZuvierArrayCount());
    header.titleFrame = Rect{60, headerBarTopOffset(), screenWidth() - 120, 45};
    header.onBack = [weak] {
        if (auto page = weak.lock()) page->goToBack();
    };
    header.buttons = {{.frame = {screenWidth() - 50, 0, 45, 45}, .style = "default_editButton_style", .action = [weak] {
                           if (auto page = weak.lock()) page->onClickOperateButton();
                       }}};
    // The header has exactly one button, so front() is the menu button. It is kept because opening
    // and closing the sheet switches its selected state.
    operationButton_ = installHeader(header).buttons.front();
}

void ContactZuviViewController::buildStrip() {
    auto root = view();
    std::weak_ptr<ContactZuviViewController> weak = self();
    const double w = screenWidth();
    auto strip = std::make_shared<platform::View>(Rect{0, headerBarHeight(), w, kStripHeight});
    strip->setBackgroundColor(styleColor("contact_zuvier_view_share_view_bg_color"));
    root->addSubview(strip);
    auto label = std::make_shared<platform::Label>(Rect{bandMargin(), 0, 200, kStripHeight});
    label->setText("Zuvi好友间无限畅打");
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(styleColor("defaultCellMainText_color"));
    label->setFont(lightFont(17));
    strip->addSubview(label);
    // The same frame places the button and sizes its filled backgrounds. It ends 10 points before
    // the right edge: on a 320-point screen it spans x 244 to 310.
    const Rect frame{w - 76, 9, 66, 26};
    auto invite = std::make_shared<ZVUIButton>(frame);
    invite->setClipsToBounds(true);
    invite->setCornerRadius(4);
    invite->setTitle("邀请好友", platform::ControlState::Normal);
    invite->setTitleColor(styleColor("contact_zuvi_share_button_text_color"), platform::ControlState::Normal);
    invite->titleLabel()->setFont(lightFont(14));
    invite->setBackgroundImage(buttonBackground("contact_zuvi_share_button_bg_image", frame),
                               platform::ControlState::Normal);
    invite->setBackgroundImage(buttonBackground("contact_zuvi_share_button_hl_bg_image", frame),
                               platform::ControlState::Highlighted);
    // The page holds this button, so a strong capture in its action would keep the two alive
    // together.
    invite->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto page = weak.lock()) page->shareToFriend();
        },
        platform::ControlEvents::TouchUpInside);
    inviteButton_ = invite;
    strip->addSubview(invite);
}

void ContactZuviViewController::viewWillAppear(bool animated) {
    // The spinner is started before the load is queued; applyLoad stops it once the data is in.
    // Each appearance loads again, so changes made while the page was covered show up.
    startAnimation();
    getDefaultValue();
    // On the first appearance this also detaches the empty sheet that viewDidLoad added to the
    // page.
    removePullDownSheet();
    ZVDialerResourceManager::sharedManager().makeSureStatusBarChanged();
    platform::ViewController::viewWillAppear(animated);
}

void ContactZuviViewController::goToBack() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

// ---- loading

ContactZuviViewController::Snapshot ContactZuviViewController::loadSnapshot() {
    // Runs on the load queue, so it works on local values alone and leaves the page's members to
    // applyLoad.
    ContactModelNew::Sections sections;
    ContactModelNew::Keys keys;
    // The order matters: the sections are read before the new users are cleared, so this snapshot
    // is still taken from the uncleared state.
    ZuviMembersManager::getZuvierAndKeys(sections, keys);
    ZuviMembersManager::removeAllNewZuvier();
    Snapshot out;
    for (const auto& key : keys) {
        // Creates the entry even when the key turns out to have no section, so each key has a row
        // list, empty if need be.
        auto& rows = out.sections[key];
        auto it = sections.find(key);
        if (it == sections.end()) continue;
        rows.reserve(it->second.size());
        // A section can hold other kinds of entry and null records; both are dropped. Three
        // entries with one null record become two rows, so a valid index path leads to a real
        // contact.
        for (const auto& entry : it->second)
            if (const auto* record = std::get_if<ContactModelNew::Record>(&entry); record && *record)
                rows.push_back(*record);
    }
    // Moved only now, as the loop above still walks the keys.
    out.keys = std::move(keys);
    return out;
}

void ContactZuviViewController::getDefaultValue() {
    std::weak_ptr<ContactZuviViewController> weak =
        std::static_pointer_cast<ContactZuviViewController>(shared_from_this());
    // The page is held weakly for the whole trip, so closing it doesn't wait for the load; the
    // load still runs, and its result is dropped on the main queue. The shared pointer lets both
    // closures pass the snapshot on without copying its rows.
    loadQueue()->async([weak] {
        auto snapshot = std::make_shared<Snapshot>(loadSnapshot());
        platform::Queue::main()->async([weak, snapshot] {
            if (auto page = weak.lock()) page->applyLoad(std::move(*snapshot));
        });
    });
}

void ContactZuviViewController::applyLoad(Snapshot snapshot) {
    // Keys and rows change together, before the reload, because row counts and cells are looked up
    // through both. The index bar comes after them, since it is computed from the new keys.
    valuesDic_ = std::move(snapshot.sections);
    keyArray_ = std::move(snapshot.keys);
    buildSectionIndexView();
    setHeaderTitle(titleForCount(ZuviMembersManager::getZuvierArrayCount()));
    closeAnimation();
    if (tableView_) tableView_->reloadData();
}

void ContactZuviViewController::startAnimation() {
    // Does nothing before viewDidLoad has made the loading view.
    if (!loadingView_) return;
    loadingView_->setHidden(false);
    beginLoadingAnimation();
}

void ContactZuviViewController::beginLoadingAnimation() {
    if (!loadingDissy_) return;
    platform::LayerAnimation spin;
    spin.keyPath = "transform.rotation.z";
    // One full turn per second, repeated without end until closeAnimation removes it. The angle is
    // 2π rounded to float precision, about 6.2831855.
    spin.toValue = static_cast<double>(static_cast<float>(2 * M_PI));
    spin.duration = 1.0;
    spin.repeatCount = platform::LayerAnimation::kRepeatForever;
    loadingDissy_->addAnimation(spin, kRotationKey);
}

void ContactZuviViewController::closeAnimation() {
    if (loadingView_) loadingView_->setHidden(true);
    if (loadingDissy_) loadingDissy_->removeAllAnimations();
}

// ---- index bar

void ContactZuviViewController::buildSectionIndexView() {
    // Gives each key of the bar the position of the nearest present section at or before it,
    // counting only sections that have a key in the bar. If the bar began A, B, C, D and the page
    // had B and D, then A, B and C would map to 0 and D to 1. Keys ahead of the first present
    // section map to 0 too.
    std::map<std::string, int> map;
    int counter = -1;
    for (const auto& key : SectionIndexView::defaultKeys()) {
        if (std::find(keyArray_.begin(), keyArray_.end(), key) != keyArray_.end()) ++counter;
        map[key] = counter == -1 ? 0 : counter;
    }
    sectionMap_ = std::move(map);
    // A counter still at -1 means that no key of the bar has a section. The result is stored
    // because exitLongGestureMode needs it to decide whether the bar returns.
    indexHidden_ = counter == -1;
    if (indexView_) indexView_->setHidden(indexHidden_);
}

void ContactZuviViewController::addClearView() {
    // Shows the round letter view for the time the bar is in use; being added last, it lies over
    // the table.
    if (clearView_ && isViewLoaded()) view()->addSubview(clearView_);
}

void ContactZuviViewController::beginNavigateSection(const std::string& key) {
    // The map and the keys can be ahead of the table's own state, so the table is asked for its
    // sections and rows before it is told to scroll.
    if (keyArray_.empty() || !tableView_ || tableView_->numberOfSections() == 0) return;
    auto it = sectionMap_.find(key);
    // A key the map doesn't know leads to the first section.
    int s = it == sectionMap_.end() ? 0 : it->second;
    if (s >= tableView_->numberOfSections() || tableView_->numberOfRowsInSection(s) < 1) return;
    // The map doesn't count the new-friends section, so its presence moves the target down by one.
    // With the sections new friends, B and D, the letter D maps to 1 and the scroll goes to
    // section 2. This relies on that section standing first.
    if (std::find(keyArray_.begin(), keyArray_.end(), kNewFriendsKey) != keyArray_.end()) ++s;
    // Checked again after the shift, because s is used below as an index into keyArray_.
    if (s >= static_cast<int>(keyArray_.size())) return;
    tableView_->scrollToRowAtIndexPath({s, 0}, platform::TableViewScrollPosition::Top, false);
    // Shows the key of the section reached, not the letter touched: with only B and D present,
    // touching C shows B.
    if (clearView_) clearView_->setSectionKey(keyArray_[static_cast<size_t>(s)]);
}

void ContactZuviViewController::move(double y) {
    // Only the vertical position follows the finger; x and the size stay as viewDidLoad set them.
    if (!clearView_) return;
    Rect f = clearView_->frame();
    f.origin.y = static_cast<float>(y);
    clearView_->setFrame(f);
}

void ContactZuviViewController::endNavigateSection() {
    if (clearView_) clearView_->removeFromSuperview();
}

// ---- table

bool ContactZuviViewController::implements(platform::TableOptional m) const {
    // Tells the table which optional callbacks this page answers. Overriding a further one needs a
    // case here as well, or it is reported as not supported.
    switch (m) {
    case platform::TableOptional::NumberOfSections:
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::HeightForHeaderInSection:
    case platform::TableOptional::ViewForHeaderInSection:
    case platform::TableOptional::DidSelectRow: return true;
    default: return false;
    }
}

int ContactZuviViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // A section outside the keys counts as empty, in line with contactAt, which gives nullptr for
    // the same positions.
    if (section < 0 || static_cast<size_t>(section) >= keyArray_.size()) return 0;
    auto it = valuesDic_.find(keyArray_[static_cast<size_t>(section)]);
    return it == valuesDic_.end() ? 0 : static_cast<int>(it->second.size());
}

std::shared_ptr<ContactCacheDataModel> ContactZuviViewController::contactAt(platform::IndexPath ip) const {
    if (ip.section < 0 || static_cast<size_t>(ip.section) >= keyArray_.size() || ip.row < 0) return nullptr;
    auto it = valuesDic_.find(keyArray_[static_cast<size_t>(ip.section)]);
    // The row is checked against the current data, so a path kept from before a reload gives
    // nullptr instead of reading past the end. Callers have to handle that.
    if (it == valuesDic_.end() || static_cast<size_t>(ip.row) >= it->second.size()) return nullptr;
    return it->second[static_cast<size_t>(ip.row)];
}

bool ContactZuviViewController::inLongMode() const {
    // Also covers the time before the controller exists, which lets leaveLongMode use it without a
    // check of its own.
    return longGestureController_ && longGestureController_->inLongGestureMode();
}

void ContactZuviViewController::leaveLongMode() {
    if (inLongMode()) longGestureController_->exitLongGestureMode();
}

double ContactZuviViewController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // Only the row whose panel is open is taller. Without a selected path the comparison is false
    // for every row, and all get the normal height.
    return inLongMode() && longGestureController_->currentSelectIndexPath() == ip ? kOpenRowHeight : kRowHeight;
}

std::shared_ptr<platform::View> ContactZuviViewController::viewForHeaderInSection(platform::TableView& table,
                                                                                  int section) {
    const double m = bandMargin();
    auto header = std::make_shared<platform::View>(Rect{0, 0, table.frame().size.width, 20});
    header->setBackgroundColor(numberColor("contactCellHeaderBG_color"));
    auto title = std::make_shared<platform::Label>(Rect{m, 2, screenWidth(), 18});
    title->setFont(platform::Font::systemFont(13));
    title->setBackgroundColor(platform::Color::clearColor());
    header->addSubview(title);
    // The line closes the 23-point header band (kept inside it, so it never lies on a row).
    auto line = std::make_shared<platform::View>(Rect{m, kHeaderHeight - 1, screenWidth() - 24 - m, 1});
    header->addSubview(line);
    // The title and the line share one colour. A section outside the keys keeps this colour and an
    // empty title.
    platform::Color colour = numberColor("contactCellSectionHeader_color");
    std::string text;
    if (section >= 0 && static_cast<size_t>(section) < keyArray_.size()) {
        const auto& key = keyArray_[static_cast<size_t>(section)];
        text = key;
        // The new-friends section shows its row count after the key, so three rows add "(3)", and
        // takes a colour of its own.
        if (key == kNewFriendsKey) {
            text = key + "(" + std::to_string(numberOfRowsInSection(table, section)) + ")";
            colour = styleColor("contact_zuvier_new_header_color");
        }
    }
    title->setText(text);
    title->setTextColor(colour);
    line->setBackgroundColor(colour);
    return header;
}

std::shared_ptr<platform::TableViewCell> ContactZuviViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                          platform::IndexPath ip) {
    // May be null if the data changed under the table; the cell is then created with person 0 and
    // shown unchecked.
    auto contact = contactAt(ip);
    auto cell = std::dynamic_pointer_cast<ContactItemCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    // A reused cell still has the state of its former row, so its panel and bottom line are hidden
    // before this row's state is applied.
    if (cell) {
        cell->operView()->setHidden(true);
        cell->hidePartBLine();
    } else {
        // The cell is made with the identifier used for the dequeue above, or it could not be
        // found again for reuse. Its width leaves out the 24 points of the index bar.
        cell = ContactItemCell::initWithStyle(platform::TableViewCellStyle::Default, std::string(kReuseIdentifier),
                                              contact ? contact->personID : 0, false, self(), {screenWidth() - 24, 50});
        WithSkin::setSkinStyleWithHostForStyle(*cell, SkinHost(view()), std::string("ContactItemCell_style"));
        cell->operView()->setHidden(true);
    }
    // Opens the panel if this is the row the controller has selected, and returns whether it did.
    // longModeCell_ is handed over for the open cell, which exitLongGestureMode later animates.
    const bool open = openLongPressPanelInRow(longGestureController_, ip, cell, *cell->operView(), longModeCell_);
    // The bottom line is left out under an open panel and under the last row of a section: with
    // three rows, row 2 has none.
    if (open || ip.row + 1 == numberOfRowsInSection(table, ip.section))
        cell->hidePartBLine();
    else
        cell->showPartBLine();
    cell->setMemberCellDataWithCacheItemData(contact, 0);
    const bool checked = contact && contact->isChecked;
    cell->updateCheckStatus(checked);
    std::weak_ptr<ContactZuviViewController> weak = self();
    // Installed on each pass, not just for new cells, because a reused cell now stands for another
    // index path. The button hands its row back as text, which showOperView parses.
    PhotoAreaButton::install(*cell, 56, ip, [weak](const std::string& row) {
        if (auto page = weak.lock()) page->showOperView(row);
    });
    return cell;
}

void ContactZuviViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // Deselects at once and without animation, so a tapped row doesn't stay highlighted.
    table.deselectRowAtIndexPath(ip, false);
}

void ContactZuviViewController::clickCell(ContactItemCell& cell) {
    // While a panel is open, a tap on any row just closes the mode and opens no contact.
    if (inLongMode()) {
        longGestureController_->exitLongGestureMode();
        return;
    }
    if (!tableView_) return;
    // The cell knows no position, so the table is asked for it; a cell that has left the table
    // gives none, and the tap is dropped.
    auto ip = tableView_->indexPathForCell(cell);
    if (!ip) return;
    auto contact = contactAt(*ip);
    // Only a positive person id opens the contact page, which leaves out cells created without a
    // contact.
    if (contact && contact->personID > 0) ContactInfoManager::instance()->showContactInfoByPersonId(contact->personID);
    didSelectRowAtIndexPath(*tableView_, *ip);
}

void ContactZuviViewController::showOperView(const std::string& rowTitle) {
    // The text is the one PhotoAreaButton made for the row, so both directions of the conversion
    // stay in that class.
    if (longGestureController_) longGestureController_->showOperView(PhotoAreaButton::parse(rowTitle));
}

// ---- long-press mode

void ContactZuviViewController::enterLongGestureMode() {
    if (!tableView_) return;
    // The request to scroll is cleared before it is carried out, so one request causes one scroll
    // even if this method runs again.
    if (longGestureController_->showScrollToShow()) {
        longGestureController_->setShowScrollToShow(false);
        if (auto ip = longGestureController_->currentSelectIndexPath()) {
            tableView_->reloadData();  // the open row's new height first
            tableView_->scrollToRowAtIndexPath(*ip, platform::TableViewScrollPosition::Bottom, true);
        }
    }
    // The bar is out of the way as long as the panel is open. The reload after it is needed for
    // the case without a scroll, where the row's new height has not been picked up yet.
    if (indexView_) indexView_->setHidden(true);
    tableView_->reloadData();
}

void ContactZuviViewController::exitLongGestureMode() {
    // The closing animation starts before the reload, while the cell still belongs to the open
    // row.
    if (longModeCell_) longModeCell_->exitAnimation();
    // The bar comes back only where there are letter sections to jump to.
    if (indexView_) indexView_->setHidden(indexHidden_);
    if (tableView_) tableView_->reloadData();
}

// ---- operation sheet

void ContactZuviViewController::onClickOperateButton() {
    // The long-press mode is left first, so the sheet doesn't open over a row with its panel out.
    leaveLongMode();
    if (!pullDownSheet_) return;
    operationButton_->setSelected(true);
    pullDownSheet_->clearAllBtns();
    // Both flags are fixed to true, so the commands don't depend on the loaded rows.
    // doClickOnPullDownSheet has to pass the same arguments, since it finds the command by its
    // position in this list.
    for (const auto& title : GroupOperationCommandCreator::getCommandListWithContactsWithPhones(kSheetType, true, true))
        pullDownSheet_->addContentTitle(title, false, std::nullopt);
    view()->addSubview(pullDownSheet_);
    // The sheet has to be in front of the table, the index bar and the loading view to be seen and
    // tapped.
    view()->bringSubviewToFront(pullDownSheet_.get());
}

void ContactZuviViewController::doClickOnPullDownSheet(int index) {
    const auto titles = GroupOperationCommandCreator::getCommandListWithContactsWithPhones(kSheetType, true, true);
    // A row number outside the command list is ignored. The command runs on the node for product
    // users, whatever filter the contact list itself shows.
    if (index < 0 || static_cast<size_t>(index) >= titles.size()) return;
    GroupOperationCommandCreator::executeCommandWithTitleAndCurrentNode(titles[static_cast<size_t>(index)],
                                                                        ZuvisNode::getNode());
}

void ContactZuviViewController::removePullDownSheet() {
    // Called by the sheet and on each appearance, so both parts tolerate a sheet that isn't on the
    // page.
    if (operationButton_) operationButton_->setSelected(false);
    if (pullDownSheet_) pullDownSheet_->removeFromSuperview();
}

// ---- invitation

void ContactZuviViewController::shareToFriend() {
    leaveLongMode();
    // A new full-screen view is made for each tap, and the page keeps no pointer to it. Its origin
    // is set before it is added to the page.
    auto sheet = VoipShareAllView::initWithFrame({0, 0, screenWidth(), screenHeight()});
    sheet->setFromWhere(std::string(kShareOrigin));
    view()->addSubview(sheet);
}
