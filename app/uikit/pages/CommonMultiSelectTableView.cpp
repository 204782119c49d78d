/*
 * Shows sections of tickable rows in a table and hands them back when the user confirms. The page
 * builds its header and a list view, giving the list a copy of the section vector; the records
 * behind it are shared pointers, so both see the same ticks. A tap travels from the cell to
 * checkChanged, which finds the record by its section and item keys. The "Done" button then closes
 * the page and passes the sections to the delegate.
 */
#include "app/uikit/pages/CommonMultiSelectTableView.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::Rect;

CommonMultiSelectTableView::CommonMultiSelectTableView(const Rect& frame) : View(frame) {}

// The setup is done here and not in the constructor because the table needs weak pointers to the
// list, and those exist only once a shared_ptr owns it.
std::shared_ptr<CommonMultiSelectTableView> CommonMultiSelectTableView::initWithFrame(const Rect& frame,
                                                                                      MultiSelectSections dataList,
                                                                                      bool animateIn) {
    auto list = std::make_shared<CommonMultiSelectTableView>(frame);
    list->dataList_ = std::move(dataList);
    auto table = std::make_shared<platform::TableView>(Rect{0, 0, frame.size.width, frame.size.height},
                                                       platform::TableViewStyle::Plain);
    WithSkin::setSkinStyleWithHostForStyle(*table, SkinHost(list), std::string("UITableView_withBackground_style"));
    ZVCreateCell::setExtraCellLineHidden(*table);
    // The list owns the table, so the table gets only weak references back; strong ones would form
    // a cycle and neither would be freed.
    table->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(list));
    table->setDataSource(std::weak_ptr<platform::TableViewDataSource>(list));
    table->setSectionHeaderHeight(kSectionHeaderHeight);
    list->table_ = table;
    list->addSubview(table);
    if (animateIn) list->animatedShow();
    return list;
}

// The size is read up front because the block replaces the whole frame. The list ends at origin
// (0, 0) with its old size, whatever its origin was.
void CommonMultiSelectTableView::animatedShow() {
    const platform::Size size = frame().size;
    View::animateWithDuration(kShowDuration, 0, platform::AnimationOption::CurveEaseOut, [this, size] {
        setFrame({0, applicationFrameHeight(), size.width, size.height});
        setFrame({0, 0, size.width, size.height});
    });
}

// Names the optional table callbacks that this class answers. Another optional override needs its
// entry here as well.
bool CommonMultiSelectTableView::implements(platform::TableOptional option) const {
    using platform::TableOptional;
    return option == TableOptional::NumberOfSections || option == TableOptional::ViewForHeaderInSection ||
           option == TableOptional::HeightForHeaderInSection;
}

// An unknown section counts as empty, whereas cellForRowAtIndexPath throws for one.
int CommonMultiSelectTableView::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= dataList_.size()) return 0;
    return static_cast<int>(dataList_[section]->items.size());
}

std::shared_ptr<platform::View> CommonMultiSelectTableView::viewForHeaderInSection(platform::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= dataList_.size()) return nullptr;
    const double W = screenWidth();
    auto header = std::make_shared<platform::ImageView>(Rect{0, 0, W, kSectionHeaderHeight});
    WithSkin::setSkinStyleWithHostForStyle(*header, SkinHost(this),
                                           std::string("UITableViewSectionHeaderBackground_color"));
    // Starts 10 points in and is W - 10 wide, so it ends exactly at the right edge: 10 + (W - 10)
    // = W.
    auto label = std::make_shared<platform::Label>(Rect{10, 2, W - 10, 18});
    // A clear label lets the skinned header background show through.
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        std::string("UITableViewSectionHeaderText_color")));
    label->setText(dataList_[section]->text);
    header->addSubview(label);
    return header;
}

std::shared_ptr<platform::TableViewCell> CommonMultiSelectTableView::cellForRowAtIndexPath(platform::TableView&,
                                                                                           platform::IndexPath ip) {
    // at() throws std::out_of_range on a bad section or row, so the index must agree with the
    // counts reported above.
    const auto& section = *dataList_.at(ip.section);
    const auto& item = *section.items.at(ip.row);
    // The two keys given to the cell are the ones checkChanged looks up, so they must identify the
    // section and the item.
    auto cell = CommonDataCell::initWithData(section.data, item.data, nullptr, item.is_checked,
                                             platform::TableViewCellStyle::Subtitle, std::string("Cell"));
    cell->setDelegate(std::static_pointer_cast<CommonMultiSelectTableView>(shared_from_this()));
    // shownText wins whenever it is set, even to an empty string. An empty or unset choice then
    // falls back to the section's title, so with shownText "" and text "Ann" the row shows the
    // title.
    const auto& text = item.shownText ? item.shownText : item.text;
    cell->setCellText(text && !text->empty() ? *text : section.text);
    return cell;
}

void CommonMultiSelectTableView::checkChanged(bool checked, int mainData, int subData) {
    for (auto& section : dataList_) {
        if (section->data != mainData) continue;
        for (auto& item : section->items)
            if (item->data == subData) item->is_checked = checked;
        // Stops at the first section with the key, even when none of its items matched; later
        // sections with the same key are not searched.
        return;
    }
}

std::shared_ptr<CommonMultiSelectTableViewController> CommonMultiSelectTableViewController::initWithStyle(
    platform::TableViewStyle, MultiSelectSections data, std::weak_ptr<CommonMultiSelectProtocol> delegate,
    const std::string& title, bool needAnimateOut) {
    auto page = std::make_shared<CommonMultiSelectTableViewController>();
    page->animateOut_ = needAnimateOut;
    page->data_list_ = std::move(data);
    page->delegate_ = std::move(delegate);
    // Has to come last: build copies data_list_ into the list view and calls shared_from_this,
    // which needs the page to be owned already.
    page->build(title);
    return page;
}

void CommonMultiSelectTableViewController::build(const std::string& title) {
    const double W = screenWidth();
    auto root = std::make_shared<platform::View>(Rect{0, 0, W, applicationFrameHeight()});
    root->setBackgroundColor(platform::Color::clearColor());
    setView(root);
    // The page keeps the buttons, and their actions refer to the page. A strong pointer in the
    // actions would keep the page alive for good.
    std::weak_ptr<CommonMultiSelectTableViewController> weak =
        std::static_pointer_cast<CommonMultiSelectTableViewController>(shared_from_this());

    PageHeaderParts header;
    header.title = title;
    header.titleWidth = 160;
    header.buttons = {
        {.frame = {0, 0, 50, 45},
         .title = platform::L("Cancel"),
         .action =
             [weak] {
                 if (auto self = weak.lock()) self->goToBack();
             }},
        {.frame = {W - 50, 0, 50, 45}, .title = platform::L("Done"), .style = "defaultUILabel_style", .action = [weak] {
             if (auto self = weak.lock()) self->finishSelect();
         }}};
    auto views = installHeader(header);
    // The indexes follow the order of header.buttons above, Cancel first; reordering that list
    // means changing these too.
    cancel_ = views.buttons[0];
    done_ = views.buttons[1];

    // Passing data_list_ by value copies the vector but not the records, so ticks made in the list
    // show up in the page's own sections. The list appears at once, without its own animation.
    list_ = CommonMultiSelectTableView::initWithFrame({0, headerBarHeight(), W, heightAdaptedToScreen(415)}, data_list_,
                                                      false);
    root->addSubview(list_);
}

void CommonMultiSelectTableViewController::goToBack() {
    dismissViewController(animateOut_, [] {});
}

void CommonMultiSelectTableViewController::finishSelect() {
    // Closing may drop the last outside reference to the page, and data_list_ and the delegate are
    // still needed after it.
    auto keep = shared_from_this();
    goToBack();
    // The dismissal is requested before the delegate is told. If the delegate is gone, the page
    // closes and nothing is reported.
    if (auto d = delegate()) d->checkFinish(data_list_);
}
