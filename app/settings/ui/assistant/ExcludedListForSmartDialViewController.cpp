/*
 * Shows the numbers excluded from smart dialling and lets the user add or remove them, with
 * IPExcudeNumberModelManager as the store. Adding goes from the contact picker to
 * selectViewFinish, then through a number chooser if a contact leaves a choice, and ends in
 * addNewExcludedPeronList. Removing goes from the row's button through an alert to
 * removeExcludedMember. Both paths change the store first and then rebuild the page's lists from
 * it, so the table is never edited directly.
 */
#include "app/settings/ui/assistant/ExcludedListForSmartDialViewController.h"

#include <algorithm>

#include "app/contactlist/ui/SelectViewController.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/NumberPersonMappingModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/SectionIndexLetters.h"
#include "app/settings/ui/assistant/AssistantRows.h"
#include "app/calling/IPExcudeNumberModelManager.h"
#include "app/numbers/FormatPhoneNumber.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasurer.h"
#include "tallis/number/FormatPhoneNumber.h"

namespace {

// Looks up the contact id for the number and then the cached contact; callers must expect a null
// result.
std::shared_ptr<ContactCacheDataModel> contactOfNumber(const std::string& number) {
    const int32_t id = NumberPersonMappingModel::queryContactIDByNumber(number);
    return ContactCacheDataManager::instance()->contactCacheItem(id);
}

}  // namespace

PageHeaderParts ExcludedListForSmartDialViewController::standardHeader() {
    auto header = FennickViewController::standardHeader();
    // The header's action is kept with the page, so it holds the page weakly and does nothing once
    // the page is gone.
    std::weak_ptr<ExcludedListForSmartDialViewController> weak =
        std::static_pointer_cast<ExcludedListForSmartDialViewController>(shared_from_this());
    header.buttons.push_back({.frame = {screenWidth() - 50, 0, 50, 45}, .title = platform::L("Add"), .action = [weak] {
                                  if (auto page = weak.lock()) page->openSelectExcludedView();
                              }});
    return header;
}

void ExcludedListForSmartDialViewController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    auto self = std::static_pointer_cast<ExcludedListForSmartDialViewController>(shared_from_this());
    std::weak_ptr<ExcludedListForSmartDialViewController> weak = self;

    // The base viewDidLoad must have run, as it installs the header that holds this button; at(0)
    // throws if there is no button.
    addButton_ = headerButtons().at(0);

    headerText_ = platform::L("IP rules will not pop up for the following numbers:");
    // Measures the text at the label's font size within 310 points, caps the height at 50 and adds
    // 5 for spacing. A measured 38 gives 43, and a measured 70 gives 55.
    const auto size = platform::TextMeasurer::shared().sizeOfText(headerText_, platform::Font::systemFont(16), 310);
    headerHeight_ = std::min(size.height, 50.0) + 5;

    tableView_ = std::make_shared<platform::TableView>(
        platform::Rect{0, headerBarHeight(), screenWidth(), screenHeight() - headerBarHeight()},
        platform::TableViewStyle::Grouped);
    tableView_->setBackgroundView(nullptr);
    WithSkin::setSkinStyleWithHostForStyle(*tableView_, SkinHost(view()), std::string("defaultUITableView_style"));
    tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    // Comes last, when the table has its data source, so one call both loads the lists and shows
    // them.
    refreshTableView();
}

// Rebuilds the three lists that the page works from: the ordered numbers, their labels and the
// contacts that can still be added. A store with no list counts as an empty one.
void ExcludedListForSmartDialViewController::prepareData() {
    auto& store = IPExcudeNumberModelManager::sharedManager();
    auto numbers = store.getExcludedFromSmartDialPersonList().value_or(std::vector<std::string>{});
    numberNameDic_.clear();
    // Ordered by the index letter of the name each number shows under; one letter, one rank.
    std::vector<std::pair<uint32_t, std::string>> keyed;
    keyed.reserve(numbers.size());
    for (const auto& number : numbers) {
        const std::string digits = tallis::FormatPhoneNumber::digitNumber(number);
        auto contact = contactOfNumber(number);
        // The row shows fullName, while the sort letter below comes from displayName. Each falls
        // back to the digits on its own when the contact or the name is missing.
        std::string label = contact && contact->fullName && !contact->fullName->empty() ? *contact->fullName : digits;
        std::string name = contact ? contact->displayName().value_or("") : "";
        if (name.empty()) name = digits;
        numberNameDic_[number] = label;
        keyed.emplace_back(sectionIndexLetterOfCodePoint(firstCodePointOfString(name)), number);
    }
    // Compares letters only, and being stable keeps the store's order within a letter. Numbers n1,
    // n2, n3 under B, A, B come out as n2, n1, n3.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    phoneNumbers_.clear();
    // The strings can be moved out because keyed is not read again.
    for (auto& [letter, number] : keyed) phoneNumbers_.push_back(std::move(number));
    // Taken now and handed to the picker later, so the picker offers the contacts as they were at
    // the last refresh.
    personsThatIsNotInExcludedList_ = store.getPersonListThatIsNotInExcludedList();
}

void ExcludedListForSmartDialViewController::refreshTableView() {
    prepareData();
    // Before viewDidLoad there is no table, and only the lists are refreshed.
    if (tableView_) tableView_->reloadData();
}

void ExcludedListForSmartDialViewController::openSelectExcludedView() {
    auto navigation = navigationController();
    if (!navigation) return;
    auto picker = std::make_shared<SelectViewController>();
    // The picker gets a weak reference to the page and answers through selectViewFinish.
    picker->setDelegate(std::weak_ptr<SelectViewProtocalDelegate>(
        std::static_pointer_cast<ExcludedListForSmartDialViewController>(shared_from_this())));
    picker->setDataList(personsThatIsNotInExcludedList_);
    navigation->pushViewController(picker, true);
}

// Sorts the picked contacts into numbers that can be taken at once and contacts that need a
// choice. Only free numbers count for a contact with several: none free adds nothing, one is taken
// directly, and two or more become a section of the chooser.
void ExcludedListForSmartDialViewController::selectViewFinish(const std::vector<int32_t>& personIDs) {
    auto& store = IPExcudeNumberModelManager::sharedManager();
    std::vector<std::string> selection;
    selection.reserve(6);
    MultiSelectSections sections;
    sections.reserve(3);
    for (int32_t id : personIDs) {
        auto contact = ContactCacheDataManager::instance()->contactCacheItem(id);
        if (!contact) continue;  // gone from the cache meanwhile
        if (contact->phones.size() > 1) {
            MultiSelectSectionData::Items candidates;
            for (size_t i = 0; i < contact->phones.size(); ++i) {
                const auto& phone = contact->phones[i];
                const std::string number = phone ? phone->number().value_or("") : "";
                // A null phone is skipped before the store is asked about it, since its number is
                // only a placeholder "".
                if (!phone || store.isThisNumberExcludedFromSmartDial(number)) continue;
                // The item carries the phone's index in the contact, not its place among the
                // candidates. If the second of three phones is already excluded, the candidates
                // carry 0 and 2.
                candidates.push_back(MultiSelectItemData::initWithData(static_cast<int>(i), number, false));
            }
            if (candidates.size() > 1)
                sections.push_back(
                    MultiSelectSectionData::initWithData(id, contact->fullName.value_or(""), std::move(candidates)));
            else if (candidates.size() == 1)
                selection.push_back(candidates.front()->text.value_or(""));
        } else if (contact->phones.size() == 1) {
            // No exclusion check here: the picker's contacts came from
            // getPersonListThatIsNotInExcludedList.
            if (auto main = contact->mainPhone()) selection.push_back(main->number().value_or(""));
        }
    }
    // Kept in a member because the chooser answers later and checkFinish adds to it. The
    // assignment also drops whatever an earlier round left behind.
    selectExcludedPersonList_ = std::move(selection);
    // With nothing to choose, the numbers are stored right away. Otherwise nothing reaches the
    // store until checkFinish, not even the numbers taken directly.
    if (sections.empty()) {
        addNewExcludedPeronList();
        return;
    }
    auto chooser = CommonMultiSelectTableViewController::initWithStyle(
        platform::TableViewStyle::Plain, std::move(sections),
        std::static_pointer_cast<ExcludedListForSmartDialViewController>(shared_from_this()),
        platform::L("Choose the number"), true);
    presentViewController(chooser, true);
}

// Appends the ticked numbers to those selectViewFinish already took, then stores them all
// together. Null sections and items are skipped.
void ExcludedListForSmartDialViewController::checkFinish(const MultiSelectSections& sections) {
    for (const auto& section : sections) {
        if (!section) continue;
        for (const auto& item : section->items)
            if (item && item->is_checked) selectExcludedPersonList_.push_back(item->text.value_or(""));
    }
    addNewExcludedPeronList();
}

// The last step of both adding paths; selectExcludedPersonList_ must be complete by now. The
// refresh also recomputes which contacts can still be added.
void ExcludedListForSmartDialViewController::addNewExcludedPeronList() {
    IPExcudeNumberModelManager::sharedManager().addItemsToExcludedList(selectExcludedPersonList_);
    refreshTableView();
}

void ExcludedListForSmartDialViewController::touchOperationButton(const std::string& key) {
    // Remembered until the alert is answered, because removeExcludedMember takes no argument. The
    // next tap on a remove button overwrites it.
    cellKeyToBeRemoved_ = key;
    std::weak_ptr<ExcludedListForSmartDialViewController> weak =
        std::static_pointer_cast<ExcludedListForSmartDialViewController>(shared_from_this());
    DefaultUIAlertViewHandler::showAlertViewWithOkBlock(platform::L("Are you sure to remove"), std::nullopt, [weak] {
        if (auto page = weak.lock()) page->removeExcludedMember();
    });
}

// Expects touchOperationButton to have set the key, and reloads the page from the store
// afterwards.
void ExcludedListForSmartDialViewController::removeExcludedMember() {
    IPExcudeNumberModelManager::sharedManager().removeItemFromExcludedList(cellKeyToBeRemoved_);
    refreshTableView();
}

// Names the optional table methods this page provides; both concern the header, and their height
// and view share headerHeight_.
bool ExcludedListForSmartDialViewController::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::HeightForHeaderInSection ||
           option == platform::TableOptional::ViewForHeaderInSection;
}

std::shared_ptr<platform::View> ExcludedListForSmartDialViewController::viewForHeaderInSection(platform::TableView&,
                                                                                               int) {
    auto header = std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), headerHeight_});
    auto label = std::make_shared<platform::Label>(platform::Rect{10, 0, screenWidth() - 20, headerHeight_});
    label->setTextColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        std::string("settings_section_header_text_color")));
    label->setBackgroundColor(platform::Color::clearColor());
    // Two lines at most, in keeping with the height cap set in viewDidLoad.
    label->setNumberOfLines(2);
    label->setFont(platform::Font::systemFont(16));
    label->setText(headerText_);
    header->addSubview(label);
    return header;
}

std::shared_ptr<platform::TableViewCell> ExcludedListForSmartDialViewController::cellForRowAtIndexPath(
    platform::TableView&, platform::IndexPath ip) {
    const std::string& number = phoneNumbers_.at(ip.row);
    // Builds a new cell for each request instead of dequeuing one, so no key, delegate or text
    // carries over from another row.
    auto cell = SettingCellView::initWithStyleReuseIdentifierWithCellType(
        platform::TableViewCellStyle::Subtitle, std::string(kCellIdentifier), SettingCellView::kOperationButton);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto it = numberNameDic_.find(number);
    // prepareData fills the map for each listed number; the raw number is only a fallback.
    cell->textLabel()->setText(it != numberNameDic_.end() ? it->second : number);
    cell->detailTextLabel()->setText(FormatPhoneNumber::formatPhoneNumber(number));
    // This key, the number's digits, is what touchOperationButton receives and later passes to the
    // store for removal.
    cell->setCellKey(tallis::FormatPhoneNumber::digitNumber(number));
    cell->setDelegate(std::static_pointer_cast<ExcludedListForSmartDialViewController>(shared_from_this()));
    AssistantRows::colourTexts(cell->textLabel().get(), cell->detailTextLabel().get());
    return cell;
}
