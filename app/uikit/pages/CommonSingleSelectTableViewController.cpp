/*
 * Lets the user pick one entry from a list in which entries already in use are greyed out and
 * cannot be chosen. The factory only stores the data; header and table are built in viewDidLoad. A
 * tap first passes willSelectRowAtIndexPath, which turns away taken entries, and then
 * didSelectRowAtIndexPath, which closes the page and reports the entry's key to the delegate.
 * Going back closes the page without reporting anything.
 */
#include "app/uikit/pages/CommonSingleSelectTableViewController.h"

#include <algorithm>

#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

using platform::Rect;

std::shared_ptr<CommonSingleSelectTableViewController> CommonSingleSelectTableViewController::initWithAllItems(
    std::vector<CommonSingleSelectData> allItems, std::vector<int> existedDatas,
    std::shared_ptr<CommonSingleSelectDelegate> delegate) {
    auto page = std::make_shared<CommonSingleSelectTableViewController>();
    page->all_items_ = std::move(allItems);
    page->existed_datas_ = std::move(existedDatas);
    page->delegate_ = std::move(delegate);
    return page;
}

// The one test for an entry in use. Both the grey look and the refusal of a tap depend on it, so
// they cannot disagree.
bool CommonSingleSelectTableViewController::isTaken(int data) const {
    return std::find(existed_datas_.begin(), existed_datas_.end(), data) != existed_datas_.end();
}

void CommonSingleSelectTableViewController::viewDidLoad() {
    auto root = view();
    auto& rm = ZVDialerResourceManager::sharedManager();
    root->setBackgroundColor(rm.getUIColorFromNumberString(std::string("defaultBackground_color")));
    // The back action holds the page weakly, so the header does not keep the page alive through
    // its own button.
    std::weak_ptr<CommonSingleSelectTableViewController> weak =
        std::static_pointer_cast<CommonSingleSelectTableViewController>(shared_from_this());
    PageHeaderParts header;
    header.title = platform::L("Add more");
    header.titleFrame = Rect{130, 8, 84, 30};
    header.titleFontSize = 16;
    header.titleAlignment = platform::TextAlignment::Left;
    header.titleColour = "defaultText_color";
    header.onBack = [weak] {
        if (auto self = weak.lock()) self->goToBack();
    };
    installHeader(header);
    table_ = std::make_shared<platform::TableView>(
        Rect{0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(415)}, platform::TableViewStyle::Grouped);
    WithSkin::setSkinStyleWithHostForStyle(*table_, SkinHost(root), std::string("defaultUITableView_style"));
    auto self = std::static_pointer_cast<CommonSingleSelectTableViewController>(shared_from_this());
    // The page owns the table, hence the weak references back to it.
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    root->addSubview(table_);
}

// Lists both selection callbacks: the first refuses taken rows and the second acts on the rest.
bool CommonSingleSelectTableViewController::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::WillSelectRow || option == platform::TableOptional::DidSelectRow;
}

std::shared_ptr<platform::TableViewCell> CommonSingleSelectTableViewController::cellForRowAtIndexPath(
    platform::TableView&, platform::IndexPath ip) {
    const auto& item = all_items_.at(ip.row);
    auto cell = FennickTableViewCell::initWithStyle(platform::TableViewCellStyle::Subtitle, std::nullopt);
    cell->textLabel()->setText(item.name);
    // A taken row stays visible but gets grey text and no highlight, which matches its refusal in
    // willSelectRowAtIndexPath.
    if (isTaken(item.data)) {
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->textLabel()->setTextColor(
            ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("defaultTextGray_color")));
    }
    return cell;
}

std::optional<platform::IndexPath> CommonSingleSelectTableViewController::willSelectRowAtIndexPath(
    platform::TableView&, platform::IndexPath ip) {
    // The range is tested before isTaken, because operator[] does no check of its own. With keys
    // 1, 2, 3 and 2 already in use, row 1 gives nullopt and rows 0 and 2 are let through.
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= all_items_.size() || isTaken(all_items_[ip.row].data))
        return std::nullopt;
    return ip;
}

void CommonSingleSelectTableViewController::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // Only the range is checked again here; taken entries were already turned away in the step
    // before.
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= all_items_.size()) return;
    // Keeps the page alive until the end, since delegate_ is read after the dismissal.
    auto keep = shared_from_this();
    int data = all_items_[ip.row].data;
    dismissViewController(false);
    // Told last, so the delegate runs after this page has been asked to close. A null delegate is
    // allowed, and the choice is then dropped.
    if (delegate_) delegate_->onSelectedData(data);
}

void CommonSingleSelectTableViewController::goToBack() { dismissViewController(true); }
