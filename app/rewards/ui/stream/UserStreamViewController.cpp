/*
 * Shows the stored bonus events of one type in a table and refreshes them from the server. The
 * constructor fills the history manager, so rows exist before any answer comes; viewDidLoad starts
 * a refresh and builds the bar, the table and the empty state. An answer goes through showList,
 * which replaces the manager's list and then updates both views. The table methods read that same
 * list, so it must change together with a reload. The header button runs the same refresh again.
 */
#include "app/rewards/ui/stream/UserStreamViewController.h"

#include <algorithm>

#include "app/rewards/BonusStore.h"
#include "app/rewards/ui/stream/ZuviStreamCell.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {
constexpr const char* kCellId = "ZuviStreamCell";
}

std::shared_ptr<UserStreamViewController> UserStreamViewController::initWithBonusTypeAndHeaderTitleBgColor(
    int bonusType, const std::string& headerTitle, const platform::Color& bgColor) {
    return std::make_shared<UserStreamViewController>(bonusType, headerTitle, bgColor);
}

UserStreamViewController::UserStreamViewController(int bonusType, std::string headerTitle,
                                                   const platform::Color& bgColor)
    : FennickViewController(PageView::Own),
      bonusType_(bonusType),
      headerTitle_(std::move(headerTitle)),
      bgColor_(bgColor) {
    // Loads with the type given here. A later setBonusType affects the next refresh, not the rows
    // already loaded.
    manager_.loadArrayWithBonusType(bonusType_);
}

void UserStreamViewController::loadView() {
    const double w = screenWidth(), h = screenHeight();
    setView(std::make_shared<platform::View>(platform::Rect{0, 0, w, h}));
}

void UserStreamViewController::viewDidLoad() {
    // Asked for before the views exist. If the answer comes that early, showList stores the events
    // and skips the null views, and the code below then reads the new list.
    getHistory();
    auto root = view();
    root->setBackgroundColor(platform::Color::whiteColor());
    const double w = root->bounds().size.width, h = root->bounds().size.height;
    auto self = std::static_pointer_cast<UserStreamViewController>(shared_from_this());

    // The offset is added to the 45 points of the bar: with an offset of 20 the bar is 65 high,
    // and the table and the empty state start there.
    const double barHeight = kHeaderHeight + headerBarTopOffset();
    headBar_ = VoipTopSectionHeaderBar::initWithFrame({0, 0, w, barHeight});
    headBar_->setDelegate(std::static_pointer_cast<VoipTopSectionHeaderBarProtocol>(self));
    headBar_->headerTitle()->setText(headerTitle_);
    headBar_->setBackgroundColor(bgColor_);
    headBar_->setButtonText("J");

    const platform::Rect below{0, barHeight, w, h - barHeight};
    streamTableView_ = std::make_shared<platform::TableView>(below, platform::TableViewStyle::Plain);
    if (auto colour = ZVDialerResourceManager::getColorForStyle("defaultBackground_color"))
        streamTableView_->setBackgroundColor(*colour);
    streamTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    streamTableView_->setRowHeight(kRowHeight);
    streamTableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    streamTableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    streamTableView_->reloadData();
    root->addSubview(streamTableView_);
    root->addSubview(headBar_);

    // The empty state: the picture above one centred line, in the middle below the bar.
    noThingsView_ = std::make_shared<platform::View>(below);
    noThingsView_->setBackgroundColor(platform::Color::clearColor());
    // This view lies over the whole table area, so it must not take the touches meant for the
    // table.
    noThingsView_->setUserInteractionEnabled(false);
    auto picture = ZVDialerResourceManager::getImage("stream_no_record@2x.png");
    // A missing picture counts as 80 by 80, so the text keeps a sensible place without it.
    const platform::Size pictureSize = picture ? picture->size() : platform::Size{80, 80};
    const double blockHeight = pictureSize.height + 12 + 24;
    // Centres picture, gap and text as one block. With an 80-point picture the block is 80 + 12 +
    // 24 = 116 high; in an area of 500 it starts at 192, the text runs from 284 to 308, and 192
    // remain below.
    const double top = (below.size.height - blockHeight) / 2;
    auto image = std::make_shared<platform::ImageView>(
        platform::Rect{(w - pictureSize.width) / 2, top, pictureSize.width, pictureSize.height});
    image->setImage(picture);
    noThingsView_->addSubview(image);
    auto label = std::make_shared<platform::Label>(platform::Rect{0, top + pictureSize.height + 12, w, 24});
    label->setText(platform::L("stream_no_things"));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::systemFont(20));
    label->setTextColor(
        ZVDialerResourceManager::getColorForStyle("voip_subLabel_text_color").value_or(platform::Color::grayColor()));
    label->setBackgroundColor(platform::Color::clearColor());
    noThingsView_->addSubview(label);
    noThingsView_->setHidden(true);
    root->addSubview(noThingsView_);
    // Decided from the stored events, without waiting for the refresh; showList decides again when
    // an answer comes.
    if (manager_.zuviHistoryCacheArray().empty()) noThingsView_->setHidden(false);

    if (bonusType_ == 1)
        DialerUsageRecord::recordpathValues("EV_FLOW_STREAM_PAGE", platform::Value::Dictionary{{"count", 1}});
}

void UserStreamViewController::getHistory() {
    // The callback holds the controller strongly, so it stays alive until the refresh lets go of
    // the callback, even if the page has been left.
    auto self = std::static_pointer_cast<UserStreamViewController>(shared_from_this());
    // The list changes only on the main thread, where the table reads it.
    BonusStore::refreshHistory(bonusType_,
                               [self](std::vector<C2CHistoryInfo> events) { self->showList(std::move(events)); });
}

void UserStreamViewController::showList(std::vector<C2CHistoryInfo> events) {
    // The list goes in first, because the empty state and the reload both read it from the
    // manager. Either view may still be null when the answer comes before viewDidLoad has built
    // it.
    manager_.setZuviHistoryCacheArray(std::move(events));
    if (noThingsView_) noThingsView_->setHidden(!manager_.zuviHistoryCacheArray().empty());
    if (streamTableView_) streamTableView_->reloadData();
}

void UserStreamViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

bool UserStreamViewController::implements(platform::TableOptional option) const {
    // Tells the table that the row height is answered here; for every other option the answer is
    // no.
    return option == platform::TableOptional::HeightForRow;
}

int UserStreamViewController::numberOfRowsInSection(platform::TableView&, int) {
    // The limit is applied before the narrowing to int: 250 stored events give 100 rows, 30 give
    // 30.
    return static_cast<int>(std::min<size_t>(manager_.zuviHistoryCacheArray().size(), kMaxRows));
}

std::shared_ptr<platform::TableViewCell> UserStreamViewController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath indexPath) {
    const auto& events = manager_.zuviHistoryCacheArray();
    // A row beyond the list gets a blank entry instead of reading past the end, which matters if
    // the table asks with an older row count.
    const C2CHistoryInfo info =
        indexPath.row < static_cast<int>(events.size()) ? events[indexPath.row] : C2CHistoryInfo{};
    // The cast gives null both when no cell is waiting and when the cell is of another class;
    // either way a new one is made below. A reused cell still carries its former row, so its data
    // must be set again.
    if (auto reused = std::dynamic_pointer_cast<ZuviStreamCell>(table.dequeueReusableCellWithIdentifier(kCellId))) {
        reused->setData(info);
        return reused;
    }
    // The identifier must be the one used for the dequeue above, or cells would not be found again
    // for reuse.
    auto cell = ZuviStreamCell::initWithStyleReuseIdentifierInfo(platform::TableViewCellStyle::Default,
                                                                 std::string(kCellId), info);
    cell->setFrame({0, 0, table.bounds().size.width, kRowHeight});
    return cell;
}

void UserStreamViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath indexPath) {
    // A tap opens nothing; the row only loses its highlight.
    table.deselectRowAtIndexPath(indexPath, true);
}
