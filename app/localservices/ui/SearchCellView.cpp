/*
 * Styles the search bar and turns its editing events into changes of the row, the page and the
 * stored term. The factory must be used rather than the bare constructor, because it alone picks
 * the look, makes the bar its own delegate and registers it with UIDataManager. From then on the
 * typed text is kept trimmed at each change, and the search key works from that copy. Starting an
 * edit and ending it are a pair: what the first changes in the row and the page, the second puts
 * back.
 */
#include "app/localservices/ui/SearchCellView.h"

#include "app/foundation/AppConfiguration.h"
#include "app/foundation/StringAdditions.h"
#include "app/foundation/SystemVersion.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/ui/YPUIView.h"
#include "app/uikit/media/ImageUtils.h"
#include "app/web/LocalStorage.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace {

platform::Color searchBarGrey() {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string("#ffeeeeee"), platform::Color::clearColor());
}

platform::Color searchFieldWhite() {
    return ImageUtils::colorFromHexStringAndDefaultColor(std::string("#ffffffff"), platform::Color::clearColor());
}

}  // namespace

std::shared_ptr<SearchCellView> SearchCellView::initWithFrame(const platform::Rect& frame,
                                                              std::shared_ptr<SectionSearch> data) {
    auto bar = std::make_shared<SearchCellView>(frame);
    // Has to be set before applyLook and hideBorder, since both choose the view they work on by
    // this flag.
    bar->tinted_ = !SystemVersion::systemVersionLessThanMajorMinor(7, 0);
    bar->applyLook();
    bar->hideBorder();
    bar->item_ = std::move(data);
    // The bar is its own delegate through a weak pointer, so it doesn't keep itself alive. This
    // needs the finished shared pointer and so can't move into the constructor.
    bar->setDelegate(std::weak_ptr<platform::SearchBarDelegate>(bar));
    bar->setPlaceholder(bar->item_ && bar->item_->tips ? *bar->item_->tips : std::string());
    UIDataManager::instance().setSearchBar(bar);
    return bar;
}

void SearchCellView::applyLook() {
    if (tinted_) {
        // The bar's tint is its background; the field stays white.
        backgroundView()->setBackgroundColor(searchBarGrey());
    } else {
        // The bar's own picture goes; the bar is grey and the field plain white.
        backgroundView()->setHidden(true);
        setBackgroundColor(searchBarGrey());
        textField()->setBorderStyle(platform::TextFieldBorderStyle::None);
    }
    textField()->setBackgroundColor(searchFieldWhite());
}

std::shared_ptr<platform::View> SearchCellView::borderedView() const {
    if (tinted_) return backgroundView();
    return textField();
}

void SearchCellView::showBorder() {
    // The same border focused and unfocused.
    borderedView()->setBorderWidth(1);
    borderedView()->setBorderColor(searchBarGrey());
}

void SearchCellView::hideBorder() {
    borderedView()->setBorderWidth(1);
    borderedView()->setBorderColor(searchBarGrey());
}

void SearchCellView::searchBarTextDidChange(platform::SearchBar&, const std::string& text) {
    inputText_ = ZVHandleNil::nilToEmptyTrimmed(text);
}

bool SearchCellView::searchBarShouldBeginEditing(platform::SearchBar&) {
    showBorder();
    // The row's bounds are in the same coordinates as the bar's frame, so the bar also covers the
    // left part where the city view was. On a row 360 wide it goes from x 70, width 290, to x 0,
    // width 360.
    if (auto row = superview()) setFrame(row->bounds());
    setCityViewHidden(true);
    tellPage(kEditingDim);
    return true;
}

void SearchCellView::searchBarTextDidEndEditing(platform::SearchBar&) {
    hideBorder();
    setCityViewHidden(false);
    // This is the frame given at construction unless setSelfFrame replaced it, so code that lays
    // the bar out anew must update it too.
    setFrame(selfFrame_);
    tellPage(0);
}

void SearchCellView::searchBarSearchButtonClicked(platform::SearchBar&) {
    // Comes before the check for empty text, so an empty search also gives up the focus.
    resignFirstResponder();
    // Log collection is a maintenance command: only with the developer switch on.
    if (AppConfiguration::developerCommandsEnabled()) {
        if (inputText_ == kLogOnTerm)
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCollectAndUploadLog, true);
        else if (inputText_ == kLogOffTerm)
            UserDefaultsCatalogue::write(UserDefaultsCatalogue::kCollectAndUploadLog, false);
    }
    if (text().empty()) return;
    LocalStorage::setItemForKey("search_term", platform::Value(inputText_));
    if (item_ && item_->qxUrl.isValid()) ypOpenLink(item_->qxUrl);
    DialerUsageRecord::recordYellowPageValues(
        "EV_YELLOWPAGE_SEARCH_ITEM",
        platform::Value::Dictionary{{"action", platform::Value("selected")}, {"input", platform::Value(inputText_)}});
}

void SearchCellView::tellPage(double alpha) const {
    auto page = UIDataManager::instance().viewController();
    // With no page, or one that isn't a YPAccessoryControl, the cast gives null and nothing is
    // dimmed.
    if (auto* control = dynamic_cast<YPAccessoryControl*>(page.get())) control->controlAccessoryView(alpha);
}

void SearchCellView::setCityViewHidden(bool hidden) const {
    auto row = superview();
    if (!row) return;
    if (auto city = row->viewWithTag(kCityViewTag)) city->setHidden(hidden);
}
