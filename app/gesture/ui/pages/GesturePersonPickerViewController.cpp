/*
 * Builds two lists of contact numbers, frequent and all, shows them as table sections and turns
 * the chosen row into a gesture name that is broadcast before the page is popped. Typed text goes
 * to the search engine, whose answer comes back as a notification; results still matching the
 * search bar are laid over the table. Rows from either view report to selectItemWithObject, which
 * checks the number and hands over to okFinish. loadView must run before the search handlers,
 * since it creates the bar, the results view and the engine they use.
 */
#include "app/gesture/ui/pages/GesturePersonPickerViewController.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/contactlist/ui/SelectSearchResultView.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactSort.h"
#include "app/contacts/Person.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/gesture/GestureUtility.h"
#include "app/gesture/ui/pages/GesturePageNotifications.h"
#include "app/gesture/ui/pages/GestureSelectCell.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr const char* kRowIdentifier = "Cell_selectView";

// Keeps ASCII digits only, so differently written numbers can be compared: "+1 (202) 555-0123"
// becomes "12025550123". A text without digits gives an empty string.
std::string digitsOf(const std::string& number) {
    std::string out;
    for (char c : number)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// The size test comes first because the unsigned subtraction would wrap round for a tail longer
// than the text. An empty tail matches any text, so callers must rule it out themselves.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Makes a record for one table row, not a full contact: the phone list stays empty and the row's
// single number sits in the number field. A contact with several numbers therefore gets several
// records with the same person ID.
std::shared_ptr<ContactCacheDataModel> rowRecord(int32_t personID, const std::optional<std::string>& displayName,
                                                 const std::optional<std::string>& fullName, std::string number) {
    auto row = ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(personID, fullName, 0, {});
    row->setDisplayName(displayName);
    row->number = std::move(number);
    return row;
}

// The fallback is used when the skin has no colour for the style.
platform::Color skinColor(const char* style, platform::Color fallback) {
    return ZVDialerResourceManager::getColorForStyle(style).value_or(fallback);
}

}  // namespace

GesturePersonPickerViewController::GesturePersonPickerViewController() {
    setHeaderTitle(platform::L("Choose a contact"));
}

// Pairs with the observer added in loadView.
GesturePersonPickerViewController::~GesturePersonPickerViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<GesturePersonPickerViewController> GesturePersonPickerViewController::initWithPopToRoot(
    bool popToRoot) {
    auto page = std::make_shared<GesturePersonPickerViewController>();
    page->popToRoot_ = popToRoot;
    return page;
}

// Searches for each mark as a string and not as a character, because the full-width marks take
// several bytes. "5550123,9" is refused and "555-0123" passes; so does an empty number, having no
// mark.
bool GesturePersonPickerViewController::isForGesture(const std::string& number) {
    for (const char* mark : {";", ",", "；", "，"})
        if (number.find(mark) != std::string::npos) return false;
    return true;
}

// The page must already be owned by a shared_ptr, as shared_from_this needs one. The views get it
// as a weak delegate, so they do not keep their own page alive.
void GesturePersonPickerViewController::loadView() {
    FennickViewController::loadView();
    titleLabel()->setFont(platform::Font::systemFont(19));
    auto self = std::static_pointer_cast<GesturePersonPickerViewController>(shared_from_this());
    const double width = screenWidth();
    view()->setBackgroundColor(skinColor("defaultBackground_color", platform::Color::whiteColor()));

    searchBar_ = std::make_shared<ZVUISearchBar>(platform::Rect{0, headerBarHeight(), width, 45});
    WithSkin::setSkinStyleWithHostForStyle(*searchBar_, SkinHost(this), std::string("ZVUISearchBar_default_style"));
    searchBar_->setPlaceholder(platform::L("search"));
    searchBar_->setDelegate(std::weak_ptr<platform::SearchBarDelegate>(self));
    view()->addSubview(searchBar_);

    const platform::Rect listFrame{0, headerBarTopOffset() + 90, width, heightAdaptedToScreen(370)};
    table_ = std::make_shared<platform::TableView>(listFrame, platform::TableViewStyle::Plain);
    WithSkin::setSkinStyleWithHostForStyle(*table_, SkinHost(this), std::string("UITableView_withBackground_style"));
    ZVCreateCell::setExtraCellLineHidden(*table_);
    table_->setRowHeight(kRowHeight);
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table_->setSectionHeaderHeight(kHeaderHeight);
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(table_);

    // The results view takes the table's frame so that it covers the list exactly. It is not
    // attached here; searchDidFinish adds it when there is something to show.
    results_ = SelectSearchResultView::initWithArrayAndFrame(nullptr, listFrame);
    results_->setSelect_delegate(std::weak_ptr<SelectViewProtocalDelegate>(self));
    results_->setIsSingleCheckMode(true);

    // searchDidFinish tests searchType against the same number, so the two have to be changed
    // together.
    searchEngine_ = std::make_shared<ContactSearchModel>(6);
    // No sender is given, so results of searches started elsewhere can arrive as well;
    // searchDidFinish sorts them out. Anything without the expected dictionary, key or record type
    // is ignored.
    platform::NotificationCenter::defaultCenter().addObserver<GesturePersonPickerViewController>(
        self, N_CONTACT_SEARCH_RESULT_CHANGED, nullptr,
        [](GesturePersonPickerViewController& page, const platform::Notification& n) {
            if (!n.userInfo.isDictionary()) return;
            const auto& info = n.userInfo.dictionaryValue();
            const auto it = info.find(KEY_RESULT_LIST_CHANGED);
            if (it == info.end()) return;
            if (auto record = it->second.recordAs<SearchResultRecord>()) page.searchDidFinish(record->result);
        });
}

// The lists are read once per view load, and later changes to the contacts do not reach them by
// themselves.
void GesturePersonPickerViewController::viewDidLoad() {
    FennickViewController::viewDidLoad();
    buildLists();
    table_->reloadData();
}

// Fills personList_ from all contacts and oftenContactsList_ from the frequent calls. Both keep
// only numbers that pass isForGesture, so a contact with "5550123" and "5550123;9" gets one row.
void GesturePersonPickerViewController::buildLists() {
    Rows all;
    for (const auto& contact : Person::queryAllContacts()) {
        if (!contact) continue;
        for (const auto& phone : contact->phones) {
            const std::string number = phone ? phone->number().value_or("") : "";
            if (!phone || !isForGesture(number)) continue;
            all.push_back(rowRecord(contact->personID, contact->displayName(), contact->fullName, number));
        }
    }
    // If the sort returns nothing, the rows stay in the order of the query.
    personList_ = ContactSort::sortContactByFirstLetterItemType(all, 0).value_or(all);

    oftenContactsList_.clear();
    const auto often = GestureUtility::getOftenContactsList();
    // The limit applies to the calls looked at, not to the rows added. If one of the first five is
    // skipped, four rows result and the sixth call does not move up.
    for (size_t i = 0; i < often.size() && i < kMaxFrequent; ++i) {
        const auto& call = often[i];
        if (!call) continue;
        std::string number = call->number.value_or("");
        // The contact's number as stored, when the called number is one of its numbers.
        if (auto cached = ContactCacheDataManager::instance()->contactCacheItem(call->personID)) {
            const std::string called = digitsOf(number);
            for (const auto& phone : cached->phones) {
                if (!phone) continue;
                const std::string stored = phone->number().value_or("");
                // Either number may be the longer one, so the suffix test goes both ways: a called
                // "5550123" matches a stored "+1 202 555 0123", whose digits end with it. Empty
                // digit strings are excluded because they would match everything. The loop runs on
                // after a match, so the last matching number wins.
                const std::string digits = digitsOf(stored);
                if (!called.empty() && !digits.empty() && (endsWith(called, digits) || endsWith(digits, called)))
                    number = stored;
            }
        }
        // Tested only now, because the stored form may have replaced the called number.
        if (!isForGesture(number)) continue;
        oftenContactsList_.push_back(rowRecord(call->personID, call->name, call->name, number));
    }
}

// With frequent rows present, section 0 is the frequent list and section 1 all contacts; without
// them, section 0 is all contacts. viewForHeaderInSection repeats this condition for its title, so
// change both together.
const GesturePersonPickerViewController::Rows& GesturePersonPickerViewController::rowsOfSection(int section) const {
    return section == 0 && !oftenContactsList_.empty() ? oftenContactsList_ : personList_;
}

// Lists the optional table methods this page answers. An optional override added to the class also
// needs an entry here, or it is reported as not implemented.
bool GesturePersonPickerViewController::implements(platform::TableOptional m) const {
    using O = platform::TableOptional;
    return m == O::NumberOfSections || m == O::HeightForRow || m == O::HeightForHeaderInSection ||
           m == O::ViewForHeaderInSection || m == O::DidSelectRow;
}

// An empty list gets no section, so its header does not appear either. The count is 0, 1 or 2 and
// must agree with rowsOfSection.
int GesturePersonPickerViewController::numberOfSections(platform::TableView&) {
    return (personList_.empty() ? 0 : 1) + (oftenContactsList_.empty() ? 0 : 1);
}

int GesturePersonPickerViewController::numberOfRowsInSection(platform::TableView&, int section) {
    return int(rowsOfSection(section).size());
}

// Reuses a row where it can. Skin and separator are set only when a row is created; adding the
// line on each pass would pile up copies in reused rows. Everything that depends on the record is
// set every time.
std::shared_ptr<platform::TableViewCell> GesturePersonPickerViewController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath ip) {
    auto row = std::dynamic_pointer_cast<GestureSelectCell>(table.dequeueReusableCellWithIdentifier(kRowIdentifier));
    if (!row) {
        row = GestureSelectCell::initWithStyle(platform::TableViewCellStyle::Default, std::string(kRowIdentifier));
        WithSkin::setSkinStyleWithHostForStyle(*row, SkinHost(this), std::string("searchResultView_cell_style"));
        // At 55.5 with a height of 0.5 the line ends at 56, the bottom edge of a row of
        // kRowHeight.
        auto line = std::make_shared<platform::View>(platform::Rect{12, 55.5, screenWidth() - 30, 0.5});
        line->setBackgroundColor(skinColor("baseContactCell_downSeparateLine_color", platform::Color::white(0.9)));
        row->contentView()->addSubview(line);
    }
    row->setIsSingleCheckMode(true);
    row->setSelect_delegate(std::static_pointer_cast<GesturePersonPickerViewController>(shared_from_this()));
    row->userContentView()->setFrame({7, 0, screenWidth(), kRowHeight});
    const auto& rows = rowsOfSection(ip.section);
    // An index past the end gives a null record, and the && below keeps its person ID from being
    // read.
    const auto record = ip.row < int(rows.size()) ? rows[ip.row] : nullptr;
    row->refreshDefault(record, record && isSelectedPersonWithObject(record->personID, *row), true);
    return row;
}

std::shared_ptr<platform::View> GesturePersonPickerViewController::viewForHeaderInSection(platform::TableView&,
                                                                                          int section) {
    const double width = screenWidth();
    auto header = std::make_shared<platform::View>(platform::Rect{0, 0, width, kHeaderHeight});
    header->setBackgroundColor(skinColor("contactCellHeaderBG_color", platform::Color::white(0.97)));
    const platform::Color colour = skinColor("contactCellSectionHeader_color", platform::Color::grayColor());
    auto title = std::make_shared<platform::Label>(platform::Rect{15, 2, width, 18});
    title->setFont(platform::Font::systemFont(14));
    title->setBackgroundColor(platform::Color::clearColor());
    title->setTextColor(colour);
    title->setText(platform::L(section == 0 && !oftenContactsList_.empty() ? "Frequent contacts" : "All contacts"));
    header->addSubview(title);
    auto line = std::make_shared<platform::View>(platform::Rect{12, kHeaderHeight, width - 30, 1});
    line->setBackgroundColor(colour);
    header->addSubview(line);
    return header;
}

// The tap is only passed to the row; the choice itself is taken in selectItemWithObject. The cast
// is checked because the table may have no cell for that path.
void GesturePersonPickerViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRowAtIndexPath(ip, true);
    if (auto row = std::dynamic_pointer_cast<SelectCellView>(table.cellForRowAtIndexPath(ip))) row->setCheckImage();
}

// The table's rows were filtered in buildLists, but search results were not, so the number is
// tested again. A refused number shows an alert, leaves selectItem_ as it was and keeps the page
// open.
void GesturePersonPickerViewController::selectItemWithObject(const SelectModel& model, SelectCellView&) {
    if (isForGesture(model.number)) {
        selectItem_ = model;
        okFinish();
        return;
    }
    DefaultUIAlertViewHandler::showAlertViewWithOnlyOkButton(std::nullopt, platform::L("cannot add gesture"),
                                                             platform::L("OK"), nullptr);
}

// True only while the last accepted choice is marked as checked; before any choice the person ID
// alone does not decide.
bool GesturePersonPickerViewController::isSelectedPersonWithObject(int32_t personID, SelectCellView&) {
    return personID == selectItem_.personID && selectItem_.isChecked;
}

// Runs on scrolling too, through scrollViewDidScroll, so moving the list puts the keyboard away.
// The bar is null until loadView has made it.
void GesturePersonPickerViewController::cancelInput() {
    if (searchBar_) searchBar_->resignFirstResponder();
}

// Expects selectItem_ to be set, as selectItemWithObject does just before the call. The page holds
// a reference to itself until the end, because popping it may release its last owner.
void GesturePersonPickerViewController::okFinish() {
    const std::string name =
        GestureUtility::serializerNameWithPersonIDWithAction(selectItem_.number, selectItem_.personID, actionKey_);
    // Going back first: the editor below takes the name on its way to the front.
    auto keep = shared_from_this();
    platform::NotificationCenter::defaultCenter().post(N_GESTURE_PERSON_SELECTED, nullptr, platform::Value(name));
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Text of 1 to 100 UTF-16 units is searched, and the answer arrives later in searchDidFinish.
// Empty or longer text takes the results away and uncovers the table. The length is not in bytes
// or visible characters: an emoji outside the basic plane counts as 2.
void GesturePersonPickerViewController::searchBarTextDidChange(platform::SearchBar& bar, const std::string&) {
    const std::string text = bar.text();
    const size_t length = platform::text::utf16Length(text);
    if (length >= 1 && length <= kMaxKeyword) {
        searchEngine_->query(text);
        return;
    }
    results_->refreshMyResult(nullptr);
    results_->removeFromSuperview();
}

// Drops late answers: if "an" was searched and the bar now says "ann", the result for "an" is
// ignored. The empty-text test stops an answer that arrives after Cancel from covering the table
// again.
void GesturePersonPickerViewController::searchDidFinish(const std::shared_ptr<SearchResultModel>& result) {
    if (!result || !searchBar_) return;
    const std::string text = searchBar_->text();
    if (text.empty() || result->searchType != 6 || result->searchKey != text) return;
    if (!results_->superview()) view()->addSubview(results_);
    results_->refreshMyResult(result);
}

// Clears the results itself, so the table is uncovered whether or not setting the text triggers
// searchBarTextDidChange.
void GesturePersonPickerViewController::searchBarCancelButtonClicked(platform::SearchBar& bar) {
    bar.resignFirstResponder();
    bar.setText("");
    results_->refreshMyResult(nullptr);
    results_->removeFromSuperview();
}

// Only the keyboard goes; the search was already started while the text was being typed.
void GesturePersonPickerViewController::searchBarSearchButtonClicked(platform::SearchBar& bar) {
    bar.resignFirstResponder();
}

// The border shown here is removed again in searchBarTextDidEndEditing.
bool GesturePersonPickerViewController::searchBarShouldBeginEditing(platform::SearchBar&) {
    searchBar_->showBorder();
    return true;
}

void GesturePersonPickerViewController::searchBarTextDidEndEditing(platform::SearchBar&) { searchBar_->hideBorder(); }

// Replaces the "All contacts" rows only; the frequent ones stay. Before loadView there is no
// table, and the rows are just kept for it.
void GesturePersonPickerViewController::reloadTable(Rows rows) {
    personList_ = std::move(rows);
    if (table_) table_->reloadData();
}

// Passes the rows on in the order given. The queued task holds the page weakly, so a page closed
// in the meantime is not kept alive and the rows are dropped. The lambda is mutable so that it can
// move its captured rows out.
void GesturePersonPickerViewController::sort(Rows rows) {
    std::weak_ptr<GesturePersonPickerViewController> weak =
        std::static_pointer_cast<GesturePersonPickerViewController>(shared_from_this());
    platform::RunLoop::main()->perform([weak, rows = std::move(rows)]() mutable {
        if (auto self = weak.lock()) self->reloadTable(std::move(rows));
    });
}
