/*
 * Runs the contact picker: a sectioned list with an index bar, a search whose hits take the list's
 * place, and one set of ticks behind both. checks_ holds a record per person ID and selectCount_
 * the number of ticked records, so code that changes one has to keep the other in step. Rows of
 * either list report to selectItem, which updates the record and then the texts that depend on it.
 * The sections are filled in a later turn of the main queue, and search hits arrive by
 * notification. Finishing hands the ticked IDs to the page's delegate.
 */
#include "app/contactlist/ui/SelectView.h"

#include <algorithm>
#include <unordered_set>

#include "app/contactlist/ui/SelectCellView.h"
#include "app/contactlist/ui/SelectSearchResultView.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/ContactModelNew.h"
#include "app/contacts/GroupDBA.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/SearchItemModel.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/PageHeader.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReviewExemptions.h"

using platform::Rect;

namespace {

// The 28 letters of the picker's section map.
const std::vector<std::string>& indexLetters() {
    // Built on the first call and shared afterwards. The order matters, as buildContactsAndKeys
    // counts sections by walking it.
    static const std::vector<std::string> letters = [] {
        std::vector<std::string> out{"#"};
        for (char c = 'A'; c <= 'Z'; ++c) out.emplace_back(1, c);
        out.emplace_back("*");
        return out;
    }();
    return letters;
}

// The localised format with the count in place of "%d".
std::string withCount(const std::string& key, int count) {
    // Only the first "%d" is replaced, and a translation without one is returned unchanged. An
    // untranslated "%d selected" with 3 gives "3 selected".
    std::string text = platform::L(key);
    const auto at = text.find("%d");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
    return text;
}

std::optional<platform::Color> styleColour(const char* name) { return ZVDialerResourceManager::getColorForStyle(name); }

}  // namespace

SelectView::SelectView(const Rect& frame) : View(frame) {}

SelectView::~SelectView() {
    // The token is set only by the factory method, so a view constructed directly has nothing to
    // remove.
    if (searchObserver_) platform::NotificationCenter::defaultCenter().removeObserverToken(*searchObserver_);
}

std::shared_ptr<SelectView> SelectView::self() { return std::static_pointer_cast<SelectView>(shared_from_this()); }

std::shared_ptr<SelectView> SelectView::initWithPersonArrayAndViewTypeAndCommandName(
    Contacts persons, int viewType, const std::optional<std::string>& commandName) {
    auto view =
        std::make_shared<SelectView>(Rect{0, 0, screenWidth(), applicationFrameHeight() + headerBarTopOffset()});
    view->setBackgroundColor(platform::Color::clearColor());
    // Any type other than 1 and 2 is treated as 0, the form with "Done" in the header and no
    // confirm button.
    view->viewType_ = viewType == 1 || viewType == 2 ? viewType : 0;
    view->commandName_ = commandName.value_or("");
    view->persons_ = std::move(persons);
    // One record per ID: a person listed twice shares a single record, so ticking that person
    // raises the count by one and not by two.
    for (const auto& person : view->persons_)
        if (person && !view->checks_.count(person->personID))
            view->checks_[person->personID] = std::make_shared<SelectModel>(person->personID, false);
    view->build();
    std::weak_ptr<SelectView> weak = view;
    view->searchObserver_ = platform::NotificationCenter::defaultCenter().addObserver<SelectView>(
        view, N_CONTACT_SEARCH_RESULT_CHANGED, nullptr, [](SelectView& me, const platform::Notification& n) {
            if (!n.userInfo.isDictionary()) return;
            const auto& info = n.userInfo.dictionaryValue();
            const auto it = info.find(KEY_RESULT_LIST_CHANGED);
            if (it == info.end()) return;
            if (auto record = it->second.recordAs<SearchResultRecord>()) me.searchDidFinish(record->result);
        });
    // This only queues the work, so the view is returned without sections. Until the queued block
    // runs, checks_ still holds every person passed in.
    view->onNotiPersonModelReloaded();
    if (view->confirm_) view->bringSubviewToFront(view->confirm_.get());
    return view;
}

void SelectView::build() {
    auto me = self();
    const SkinHost host(me);
    const double W = screenWidth(), S = screenHeight(), A = applicationFrameHeight();
    const double T = headerBarTopOffset(), H = headerBarHeight();
    std::weak_ptr<SelectView> weak = me;
    // The controls keep these closures and the view owns the controls, so the closures hold the
    // view weakly to avoid a cycle. After the view is gone they do nothing.
    auto call = [weak](void (SelectView::*method)()) {
        return [weak, method] {
            if (auto v = weak.lock()) ((*v).*method)();
        };
    };
    // Fits a method without arguments to the signature of a control action by dropping the sender
    // and the event.
    auto action = [call](void (SelectView::*method)()) {
        return [run = call(method)](platform::Control&, const platform::Event*) { run(); };
    };

    // The header: back (a cancel), the count ticked or the command as the title, and
    // "Done" (view type 0) or the select-all toggle.
    PageHeaderParts parts;
    parts.title = viewType_ == 0 ? withCount("%d selected", selectCount_) : commandName_;
    parts.titleFrame = Rect{(W - 220) / 2, T + 8, 220, 30};
    parts.onBack = call(&SelectView::selectCancel);
    if (viewType_ == 0)
        parts.buttons = {
            {.frame = {W - 50, 0, 50, 45}, .title = platform::L("Done"), .action = call(&SelectView::selectFinish)}};
    else
        parts.buttons = {{.frame = {W - 55, 0, 50, 45},
                          .title = platform::L("Select_all"),
                          .style = "defaultZVHeaderButton_style ",
                          .action = call(&SelectView::selectAll),
                          .fontSize = 16}};
    // Exactly one button was asked for, so front() is that button. It is stored as done_ or
    // selectAll_ according to the type; the other stays null, which checkAllButtonTitle tests for.
    const auto header = PageHeader::build(host, parts);
    header_ = header.bar;
    back_ = header.back;
    title_ = header.title;
    (viewType_ == 0 ? done_ : selectAll_) = header.buttons.front();
    addSubview(header_);

    searchBar_ = std::make_shared<ZVUISearchBar>(Rect{0, H, W, 45});
    WithSkin::setSkinStyleWithHostForStyle(*searchBar_, host, std::string("ZVUISearchBar_default_style"));
    searchBar_->setPlaceholder(platform::L("search"));
    searchBar_->setDelegate(std::weak_ptr<platform::SearchBarDelegate>(me));
    // The bar is created for view type 2 as well and merely hidden, so code that uses searchBar_
    // needs no separate case.
    searchBar_->setHidden(viewType_ == 2);
    addSubview(searchBar_);

    // With the search bar the list starts 45 points lower and is 45 points shorter, so both forms
    // end at the same place: T + 44 + S - 120 and T + 89 + S - 165 are both T + S - 76.
    const Rect listFrame = viewType_ == 2 ? Rect{0, T + 44, W, S - 120} : Rect{0, T + 89, W, S - 165};
    results_ = SelectSearchResultView::initWithArrayAndFrame(nullptr, listFrame);
    results_->setSelect_delegate(std::weak_ptr<SelectViewProtocalDelegate>(me));
    addSubview(results_);

    // Same frame as results_ and added after it, so it covers the hits. They can be seen only
    // while list_ is hidden.
    list_ = std::make_shared<platform::TableView>(listFrame, platform::TableViewStyle::Plain);
    // Without a search bar the list starts a point above the header's bottom edge.
    if (viewType_ == 2)
        for (const auto& button : {back_, selectAll_})
            platform::ReviewExemptions::exempt(
                button, platform::kReviewCovered,
                "without a search bar the design starts the list at T + 44, a point above the header's bottom edge");
    WithSkin::setSkinStyleWithHostForStyle(*list_, host, std::string("UITableView_withBackground_style"));
    list_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    ZVCreateCell::setExtraCellLineHidden(*list_);
    list_->setRowHeight(kRowHeight);
    list_->setSectionHeaderHeight(kSectionHeaderHeight);
    list_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    list_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    addSubview(list_);

    index_ = SectionIndexView::initSectionIndexView({W - 24, listFrame.origin.y + 1, 24, listFrame.size.height});
    index_->setDelegate(std::weak_ptr<SectionIndexDelegate>(me));
    // Stays hidden until buildContactsAndKeys finds a section for at least one of the letters.
    index_->setHidden(true);
    addSubview(index_);

    // Made here but not added: addClearView puts it on screen and endNavigateSection takes it off.
    // The corner radius of 35 is half the 70-point side, which makes it a circle.
    bubble_ = std::make_shared<ClearView>(Rect{190, 120, 70, 70});
    bubble_->setBackgroundColor(styleColour("ClearViewBackground_color").value_or(platform::Color::grayColor()));
    bubble_->setCornerRadius(35);
    bubble_->setClipsToBounds(true);
    bubble_->setAlpha(0.7);

    if (viewType_ != 0) {
        // The lower edge comes to A + T, the full height that the factory method gives this view.
        confirm_ = std::make_shared<ZVUIButton>(Rect{0, A - 56 + T, W, 56});
        const platform::Size tile{W, 56};
        const std::pair<unsigned, const char*> looks[] = {{platform::ControlState::Normal, "normal"},
                                                          {platform::ControlState::Highlighted, "pressed"},
                                                          {platform::ControlState::Disabled, "disable"}};
        // Each name completes two style keys: "pressed" gives selectViewButtonColor_pressed_color
        // and selectViewButtonTitleColor_pressed_color. A missing background colour leaves that
        // state without an image.
        for (const auto& [state, name] : looks) {
            const std::string suffix = std::string(name) + "_color";
            if (auto c = styleColour(("selectViewButtonColor_" + suffix).c_str()))
                confirm_->setBackgroundImage(FunctionUtility::getImageFromUIColorAndFrame(*c, tile), state);
            confirm_->setTitleColor(styleColour(("selectViewButtonTitleColor_" + suffix).c_str()), state);
        }
        confirm_->setTitle(withCount("Confirm (%d)", selectCount_), platform::ControlState::Normal);
        confirm_->titleLabel()->setFont(platform::Font::systemFont(17));
        // Nothing is ticked yet. updateCountTexts and selectAll enable the button once the count
        // is above 0.
        confirm_->setEnabled(false);
        confirm_->addAction(action(&SelectView::selectFinish), platform::ControlEvents::TouchUpInside);
        addSubview(confirm_);
    }
}

// ---- ticks

std::shared_ptr<SelectModel> SelectView::checkRecord(int32_t personID) const {
    // Null means that the person was not passed to the picker or was dropped by
    // buildContactsAndKeys, and so cannot be ticked.
    const auto it = checks_.find(personID);
    return it == checks_.end() ? nullptr : it->second;
}

void SelectView::updateCountTexts() {
    // For the other types the title holds the command name, so the count goes on the confirm
    // button, which build() makes for exactly those types.
    if (viewType_ == 0)
        title_->setText(withCount("%d selected", selectCount_));
    else
        confirm_->setTitle(withCount("Confirm (%d)", selectCount_), platform::ControlState::Normal);
    if (confirm_) confirm_->setEnabled(selectCount_ > 0);
}

void SelectView::selectItem(const SelectModel& model) {
    // The count moves only when the record really changes, so a repeated report is not counted
    // twice: with 2 ticked, another "ticked" for one of them leaves 2.
    if (auto record = checkRecord(model.personID)) {
        if (!record->isChecked && model.isChecked) ++selectCount_;
        if (record->isChecked && !model.isChecked) selectCount_ = std::max(0, selectCount_ - 1);
        record->isChecked = model.isChecked;
    }
    updateCountTexts();
    checkAllButtonTitle();
    // A tapped search row has already recoloured its own mark. The contact list may show the same
    // person, so it is reloaded even while hidden and is right when it comes back.
    list_->reloadData();
}

bool SelectView::isSelectedPerson(int32_t personID) {
    const auto record = checkRecord(personID);
    return record && record->isChecked;
}

// The hidden flag of list_ doubles as the display mode: searchDidFinish sets it and
// resetSearchDisplay clears it. Hiding the list for another reason would change what select-all
// works on.
bool SelectView::isShowingSearchResults() const { return list_->isHidden(); }

std::vector<std::shared_ptr<SelectModel>> SelectView::resultRecords() const {
    std::vector<std::shared_ptr<SelectModel>> out;
    // Several hits can carry the same ID; each person is taken once. Hits without a record are
    // left out, as they have no tick to change.
    std::unordered_set<int32_t> seen;
    const auto& result = results_->result_arr();
    if (!result) return out;
    for (const auto& hit : result->resultsOf<SearchItemModel>())
        if (seen.insert(hit->personID).second)
            if (auto record = checkRecord(hit->personID)) out.push_back(record);
    return out;
}

bool SelectView::allSelected() const {
    // Comparing sizes works only while selectCount_ agrees with the records. With no records, 0
    // equals 0 and the answer is true.
    if (!isShowingSearchResults()) return selectCount_ == static_cast<int>(checks_.size());
    const auto& result = results_->result_arr();
    if (!result) return true;
    std::unordered_set<int32_t> seen;
    for (const auto& hit : result->resultsOf<SearchItemModel>()) {
        if (!seen.insert(hit->personID).second) continue;
        const auto record = checkRecord(hit->personID);
        if (!record || !record->isChecked) return false;
    }
    return true;
}

void SelectView::checkAllButtonTitle() {
    // Null for view type 0, which has "Done" in this place.
    if (selectAll_)
        selectAll_->setTitle(platform::L(allSelected() ? "Unselect_all" : "Select_all"),
                             platform::ControlState::Normal);
}

void SelectView::selectAll() {
    // Read once, before any record changes: it sets the direction for the whole run, and asking
    // again inside the loop could give another answer halfway.
    const bool all = allSelected();
    if (!isShowingSearchResults()) {
        // With 5 records of which 2 are ticked, all is false, so the count becomes 5 and every
        // record is ticked. A second press finds all ticked and brings both back to none.
        selectCount_ = all ? 0 : static_cast<int>(checks_.size());
        for (auto& [id, record] : checks_) record->isChecked = !all;
    } else {
        // While hits are shown only their people change, and ticks outside the result stay
        // counted: 3 ticked elsewhere and 2 unticked hits give 5. Hence the count moves step by
        // step here and is not set outright.
        for (const auto& record : resultRecords()) {
            if (all && record->isChecked) {
                record->isChecked = false;
                selectCount_ = std::max(0, selectCount_ - 1);
            } else if (!all && !record->isChecked) {
                record->isChecked = true;
                ++selectCount_;
            }
        }
    }
    // Both lists draw from the same records, so both are reloaded whichever is showing.
    list_->reloadData();
    results_->refreshView();
    if (confirm_) {
        confirm_->setTitle(withCount("Confirm (%d)", selectCount_), platform::ControlState::Normal);
        confirm_->setEnabled(selectCount_ > 0);
    }
    checkAllButtonTitle();
}

std::vector<int32_t> SelectView::checkedPersonIDs() const {
    std::vector<int32_t> ids;
    std::unordered_set<int32_t> seen;
    // Walks persons_ and not checks_, so the IDs come back in the order the caller passed them,
    // each once.
    for (const auto& person : persons_) {
        if (!person || !seen.insert(person->personID).second) continue;
        const auto record = checkRecord(person->personID);
        if (record && record->isChecked) ids.push_back(person->personID);
    }
    return ids;
}

void SelectView::selectFinish() {
    // Holds the view until the call is over, since the delegate may close the page and release it.
    auto keep = self();
    // The list can be empty: a count of 0 disables the confirm button, but nothing here does the
    // same to "Done".
    if (auto d = pageDelegate_.lock()) d->selectViewFinish(checkedPersonIDs());
}

void SelectView::selectCancel() {
    auto keep = self();
    if (auto d = pageDelegate_.lock()) d->selectViewCancel();
}

void SelectView::cancelInput() {
    if (searchBar_) searchBar_->resignFirstResponder();
}

void SelectView::willSelectView() { cancelInput(); }

// ---- sections

void SelectView::onNotiPersonModelReloaded() {
    // Only a weak reference is queued, so a view released before the block runs is not kept alive,
    // and the block then does nothing.
    std::weak_ptr<SelectView> weak = self();
    platform::Queue::main()->async([weak] {
        if (auto v = weak.lock()) v->onNotiPersonModelReloadedOnMainThread();
    });
}

void SelectView::onNotiPersonModelReloadedOnMainThread() { buildContactsAndKeys(); }

void SelectView::buildContactsAndKeys() {
    std::vector<int32_t> ids;
    ids.reserve(persons_.size());
    for (const auto& person : persons_)
        if (person) ids.push_back(person->personID);
    ContactModelNew::Sections filed;
    ContactModelNew::Keys keys;
    ContactModelNew::buildIndexArrayToNewContactsContainerAndKeyContainers(ids, filed, keys);
    sections_.clear();
    std::unordered_set<int32_t> shown;
    for (const auto& key : keys) {
        // Creates the entry even if no row follows, so every key in keys_ has one in sections_.
        // cellForRowAtIndexPath looks it up with at(), which throws on a missing key.
        auto& rows = sections_[key];
        for (const auto& entry : filed[key])
            if (const auto* record = std::get_if<ContactModelNew::Record>(&entry); record && *record) {
                rows.push_back(*record);
                shown.insert((*record)->personID);
            }
    }
    keys_ = std::move(keys);
    // Only a person the list shows can be ticked, counted and handed back.
    for (auto it = checks_.begin(); it != checks_.end();) {
        if (shown.count(it->first)) {
            ++it;
            continue;
        }
        // The count is corrected before the record goes; otherwise it would go on including a
        // person whose tick can no longer be removed.
        if (it->second->isChecked) selectCount_ = std::max(0, selectCount_ - 1);
        // erase returns the element after the removed one, so this branch must not advance the
        // iterator again.
        it = checks_.erase(it);
    }
    sectionMap_.clear();
    // Each letter maps to the last section at or before it, and letters ahead of the first section
    // map to 0. With the keys A and C: "#", A and B give 0, and C to "*" give 1. The numbers match
    // positions in keys_ only if keys_ follows the order of indexLetters() and has no other keys
    // between.
    int counter = -1;
    for (const auto& letter : indexLetters()) {
        if (std::find(keys_.begin(), keys_.end(), letter) != keys_.end()) ++counter;
        sectionMap_[letter] = std::max(counter, 0);
    }
    // A counter still at -1 means that none of the letters has a section, so the bar would have
    // nothing to lead to.
    index_->setHidden(counter == -1);
    list_->reloadData();
}

// ---- the list

bool SelectView::implements(platform::TableOptional m) const {
    switch (m) {
    case platform::TableOptional::NumberOfSections:
    case platform::TableOptional::TitleForHeaderInSection:
    case platform::TableOptional::ViewForHeaderInSection:
    case platform::TableOptional::HeightForHeaderInSection:
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::WillSelectRow:
    case platform::TableOptional::DidSelectRow: return true;
    default: return false;
    }
}

int SelectView::numberOfSections(platform::TableView&) { return static_cast<int>(keys_.size()); }

int SelectView::numberOfRowsInSection(platform::TableView&, int section) {
    // cellForRowAtIndexPath relies on this method as its bounds check, so a section out of range
    // has to give 0 and not fail.
    if (section < 0 || static_cast<size_t>(section) >= keys_.size()) return 0;
    const auto it = sections_.find(keys_[static_cast<size_t>(section)]);
    return it == sections_.end() ? 0 : static_cast<int>(it->second.size());
}

std::optional<std::string> SelectView::titleForHeaderInSection(platform::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= keys_.size()) return std::nullopt;
    return keys_[static_cast<size_t>(section)];
}

std::shared_ptr<platform::View> SelectView::viewForHeaderInSection(platform::TableView& table, int section) {
    const double W = screenWidth();
    auto header = std::make_shared<platform::View>(Rect{0, 0, W, kSectionHeaderHeight});
    header->setBackgroundColor(styleColour("contactCellHeaderBG_color").value_or(platform::Color::white(0.95)));
    const auto lineColour = styleColour("contactCellSectionHeader_color").value_or(platform::Color::grayColor());
    auto label = std::make_shared<platform::Label>(Rect{15, 2, W, 18});
    label->setFont(platform::Font::systemFont(14));
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(lineColour);
    label->setText(titleForHeaderInSection(table, section).value_or(""));
    header->addSubview(label);
    // Starts at the header's lower edge, so it lies in the point below the header's own frame and
    // needs a header that does not clip its subviews.
    auto line = std::make_shared<platform::View>(Rect{12, kSectionHeaderHeight, W - 30, 1});
    line->setBackgroundColor(lineColour);
    header->addSubview(line);
    return header;
}

std::shared_ptr<platform::TableViewCell> SelectView::cellForRowAtIndexPath(platform::TableView& table,
                                                                           platform::IndexPath ip) {
    auto row = std::dynamic_pointer_cast<SelectCellView>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!row) {
        row = SelectCellView::initWithStyle(platform::TableViewCellStyle::Default, std::string(kCellIdentifier));
        WithSkin::setSkinStyleWithHostForStyle(*row, SkinHost(self()), std::string("searchResultView_cell_style"));
    }
    // Stays null for a path outside the current sections; the row then shows "(No name)" without a
    // tick.
    std::shared_ptr<ContactCacheDataModel> contact;
    const int rows = numberOfRowsInSection(table, ip.section);
    if (ip.row >= 0 && ip.row < rows)
        contact = sections_.at(keys_[static_cast<size_t>(ip.section)])[static_cast<size_t>(ip.row)];
    // The last row of a section has no line below it. Both branches are needed because a reused
    // row may come from the end of another section.
    if (ip.row == rows - 1)
        row->hideBottomLine();
    else
        row->showBottomLine();
    row->userContentView()->setFrame({8, 0, screenWidth(), kRowHeight});
    // The single-check flag is left at its default of false, so rows of this list report through
    // selectItem.
    row->setSelect_delegate(std::weak_ptr<SelectViewProtocalDelegate>(self()));
    // The tick is read from the record each time a row is filled, which is why reloadData is
    // enough to show a change.
    row->refreshDefault(contact, contact && isSelectedPerson(contact->personID));
    return row;
}

std::optional<platform::IndexPath> SelectView::willSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    cancelInput();
    return ip;
}

void SelectView::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRowAtIndexPath(ip, true);
    // The row turns its tick over and calls selectItem on this view, which updates the record and
    // reloads this table before setCheckImage returns.
    if (auto row = std::dynamic_pointer_cast<SelectCellView>(table.cellForRowAtIndexPath(ip))) row->setCheckImage();
}

void SelectView::scrollViewWillBeginDragging(platform::ScrollView&) { cancelInput(); }

// ---- the index bar

void SelectView::beginNavigateSection(const std::string& key) {
    cancelInput();
    // Without sections even n = 0 would be out of range for keys_ below.
    if (keys_.empty()) return;
    const auto it = sectionMap_.find(key);
    // A key without an entry, such as the heart at the top of the bar, leads to the first section.
    const int n = it == sectionMap_.end() ? 0 : it->second;
    list_->scrollToRowAtIndexPath({n, 0}, platform::TableViewScrollPosition::Top, false);
    // The bubble names the section reached and not the key touched: with the keys A and C, a touch
    // on B shows A.
    bubble_->setSectionKey(keys_[static_cast<size_t>(n)]);
}

void SelectView::addClearView() {
    // On a touch-down a changed key has already been reported through beginNavigateSection, so the
    // bubble appears with its text set. If the key is unchanged, it shows the one from last time.
    addSubview(bubble_);
    bringSubviewToFront(bubble_.get());
}

void SelectView::endNavigateSection() { bubble_->removeFromSuperview(); }

// ---- the search

int32_t SelectView::searchType() const { return commandName_ == platform::L("Send SMS") ? 4 : 3; }

bool SelectView::searchBarShouldBeginEditing(platform::SearchBar&) {
    searchBar_->showBorder();
    return true;
}

void SelectView::searchBarTextDidEndEditing(platform::SearchBar&) { searchBar_->hideBorder(); }

void SelectView::resetSearchDisplay() {
    results_->setHidden(true);
    // This also turns select-all back to the whole list, so callers update the button title after
    // this method and not before.
    list_->setHidden(false);
    index_->setHidden(keys_.empty());
    results_->refreshMyResult(nullptr);
}

void SelectView::searchBarTextDidChange(platform::SearchBar&, const std::string& text) {
    // Counted in UTF-16 units, so a character outside the basic plane, such as most emoji, counts
    // as two.
    const size_t length = platform::text::utf16Length(text);
    if (length >= 1 && length <= kMaxSearchLength) {
        // Made for the first query and kept, so the search type is settled once per view.
        if (!engine_) engine_ = std::make_shared<ContactSearchModel>(searchType());
        // No hits are taken here; they come in with the notification that leads to
        // searchDidFinish. Until then the display stays as it was.
        engine_->query(text);
    } else {
        resetSearchDisplay();
    }
    checkAllButtonTitle();
}

void SelectView::searchBarSearchButtonClicked(platform::SearchBar&) { cancelInput(); }

void SelectView::searchBarBookmarkButtonClicked(platform::SearchBar&) {
    // This button only clears the search and leaves the keyboard alone, whereas Cancel closes it
    // as well.
    searchBar_->setText("");
    resetSearchDisplay();
    checkAllButtonTitle();
}

void SelectView::searchBarCancelButtonClicked(platform::SearchBar&) {
    cancelInput();
    searchBar_->setText("");
    resetSearchDisplay();
    checkAllButtonTitle();
}

void SelectView::searchDidFinish(const std::shared_ptr<SearchResultModel>& result) {
    if (!result || !searchBar_) return;
    const std::string text = searchBar_->text();
    // The notification may bring a result for an older text or another kind of search. Only types
    // 3 and 4 with a key equal to the text now in the field pass: after "ab" and then "abc" are
    // typed, a late result for "ab" is dropped.
    if (text.empty() || (result->searchType != 3 && result->searchType != 4) || result->searchKey != text) return;
    if (!results_->superview()) addSubview(results_);
    // The group's members, read once for the whole result.
    std::unordered_set<int32_t> members;
    // A group ID of 0 stands for no group; members then stays empty and no hit is left out.
    if (groupId_ != 0)
        if (auto ids = GroupDBA::getMemberIDListByGroupID(groupId_)) members.insert(ids->begin(), ids->end());
    // The filtered hits go into a new result, so the received one, which other observers may be
    // using, stays unchanged.
    auto kept = std::make_shared<SearchResultModel>();
    kept->searchKey = result->searchKey;
    kept->searchType = result->searchType;
    for (const auto& entry : result->searchResults) {
        const auto* hit = std::get_if<std::shared_ptr<SearchItemModel>>(&entry);
        // Only contact hits of group members are skipped; entries of another type are kept.
        if (hit && *hit && members.count((*hit)->personID)) continue;
        kept->searchResults.push_back(entry);
    }
    results_->refreshMyResult(kept);
    // Has to be hidden before checkAllButtonTitle runs, because this is what makes allSelected
    // look at the hits instead of the whole list.
    list_->setHidden(true);
    results_->setHidden(false);
    index_->setHidden(true);
    checkAllButtonTitle();
}
