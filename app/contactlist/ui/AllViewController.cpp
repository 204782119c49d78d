/*
 * Runs the contact list page: a search field, a sectioned table whose favourites section is a
 * single row of round faces, and an index bar for jumping between sections. Data changes from
 * notifications on any thread lead to a background rebuild of the shared contact model, after
 * which the main thread takes the new index and reloads the table and the bar. Table callbacks
 * answer from that held index or from the filter's own keys and contacts. Search text goes to the
 * engine and its result returns as a notification, checked against the current text before it is
 * shown. A long-press mode opens a panel in one row, and most other actions close it first.
 */
#include "app/contactlist/ui/AllViewController.h"

#include <cmath>

#include "app/contactlist/ui/ContactZuviViewController.h"
#include "app/contactlist/ui/FavoriteNopersonHintView.h"
#include "app/contactlist/ui/FilterContactResultListView.h"
#include "app/contactlist/ui/OperationScrollView.h"
#include "app/contactlist/ui/PhotoAreaButton.h"
#include "app/contactpage/ui/ContactInfoManager.h"
#include "app/contacts/ContactCacheChangeCommand.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/FavoriteDataModel.h"
#include "app/contacts/FavoriteModel.h"
#include "app/contacts/Favorites.h"
#include "app/contacts/PersonDBA.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/dialer/ui/operation/LongGestureController.h"
#include "app/dialer/search/ZVSearchFrontEnds.h"
#include "app/foundation/StringAdditions.h"
#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/numbers/SearchResultModel.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/AppContext.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/controls/ZVUISearchBar.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/base/Utf.h"
#include "platform/dispatch/Queue.h"
#include "platform/dispatch/RunLoop.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainThreadHandler.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ReviewExemptions.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kContactRowStyle = "ContactItemCell_style";
constexpr const char* kSpecialIdentifier = "special_contact";
// Posted by the root paging view when a drag between tabs begins (it lies above this library).
constexpr const char* kStartingScrolling = "N_STARING_SCROLLING";
constexpr const char* kRefreshAllViewControllers = "N_REFRESH_ALL_VIEW_CONTROLLER";
platform::Color listColor(const char* name) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(name));
}

// Steps a linear congruential generator, with unsigned overflow wrapping as intended. The
// multiplier is 1 modulo 4 and the increment is odd, so no value returns before 2^32 calls and a
// new identifier differs from the previous one. The seed is fixed, so the sequence is the same on
// each run, and the signed cast means the text can start with a minus. The static seed has no
// lock.
std::string randomIdentifier() {
    static uint32_t seed = 0x2545f491u;
    seed = seed * 1664525u + 1013904223u;
    return std::to_string(static_cast<int32_t>(seed));
}

}  // namespace

AllViewController::AllViewController() : FennickViewController(PageView::Own) { setTitle("AllViewController"); }

// Observers were registered with the raw this pointer as their key, so they have to be removed
// before the object is gone. The gesture controller exists once viewDidLoad has run, hence the
// check.
AllViewController::~AllViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (longGestureController_) longGestureController_->tearDown();
}

// Needs a shared_ptr to own the controller already: shared_from_this throws std::bad_weak_ptr
// otherwise, so this must not be called from the constructor.
std::shared_ptr<AllViewController> AllViewController::self() {
    return std::static_pointer_cast<AllViewController>(shared_from_this());
}

// Picks margin, face size and column count by screen height. A height of exactly 600 or 700 falls
// in the middle band, with five faces of 64 points.
AllViewController::FavBand AllViewController::favBand() {
    const double h = screenHeight();
    if (h < 600) return {9, 68, 4};
    if (h <= 700) return {11, 64, 5};
    return {13, 69, 5};
}

// Rounds the count up to whole rows, each a face plus 8 points, with 8 more on top. With 4 columns
// of 68 points, 4 favourites give 1 * 76 + 8 = 84 and 5 give 2 * 76 + 8 = 160. Zero returns early
// because count - 1 would wrap round in size_t. The face positions in favouritesCell use the same
// numbers, so change both together.
double AllViewController::heightForFav(size_t count) {
    if (count == 0) return 0;
    const auto band = favBand();
    return static_cast<double>((count - 1) / static_cast<size_t>(band.columns) + 1) * (band.size + 8) + 8;
}

// ---- construction

void AllViewController::loadView() {
    // Delegates and data sources below receive weak pointers made from this one, so the views do
    // not keep their controller alive.
    auto me = self();
    auto root = std::make_shared<platform::View>(
        platform::Rect{0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(365)});
    root->setBackgroundColor(platform::Color::clearColor());
    setView(root);

    searchBar_ = std::make_shared<ZVUISearchBar>(platform::Rect{0, 0, screenWidth(), kSearchBarHeight});
    SkinHandler::setSkinStyleForViewWithHost("ZVUISearchBar_default_style", *searchBar_, SkinHost(root));
    searchBar_->setDelegate(std::weak_ptr<platform::SearchBarDelegate>(me));
    root->addSubview(searchBar_);

    table_ = std::make_shared<platform::TableView>(
        platform::Rect{0, kSearchBarHeight, screenWidth(), heightAdaptedToScreen(320)},
        platform::TableViewStyle::Plain);
    ZVCreateCell::setExtraCellLineHidden(*table_);
    SkinHandler::setSkinStyleForViewWithHost("UITableView_withBackground_style", *table_, SkinHost(root));
    table_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(me));
    table_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(me));
    table_->setSectionHeaderHeight(kHeaderHeight);
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    root->addSubview(table_);

    indexView_ = SectionIndexView::initSectionIndexView(
        {screenWidth() - kIndexWidth, kSearchBarHeight, kIndexWidth, heightAdaptedToScreen(320)});
    SkinHandler::setSkinStyleForViewWithHost("DRAW_RECT_STYLE", *indexView_, SkinHost(root));
    indexView_->setDelegate(std::weak_ptr<SectionIndexDelegate>(me));
    indexView_->setHidden(true);
    root->addSubview(indexView_);

    clearView_ = std::make_shared<ClearView>(platform::Rect{screenWidth() - 150, 120, 70, 70});
    // The 1 is the same number that searchDidFinish requires in a result's searchType; results
    // carrying another type are dropped there.
    searchEngine_ = std::make_shared<ContactSearchModel>(1);
    searchResult_ = std::make_shared<SearchResultViewController>();
    searchResult_->setDelegate(std::weak_ptr<SearchResultViewDelegate>(me));

    filterList_ = FilterContactResultListView::initWithFrame(root->bounds());
    filterList_->setHidden(true);
    root->addSubview(filterList_);

    // Must be set before the table first asks for a contact row, since cellForRowAtIndexPath uses
    // it to find and to create cells.
    cellIdentifier_ = randomIdentifier();
    loadDataFromFilter_ = false;
    displayType_ = 0;

    hintGroup_ = FavoriteNopersonHintView::initWithFrame({0, 60, screenWidth(), 200});
    WithSkin::setSkinStyleWithHostForStyle(*hintGroup_, SkinHost(root), std::string("noGroupmemberHint_style"));
    hintGroup_->setHidden(true);
    hintGroup_->fav_button()->setTitle(platform::L("Add members"), platform::ControlState::Normal);
    // The controller owns the hint view and so its button. A strong pointer in the button's
    // handler would close a cycle and neither would be freed.
    std::weak_ptr<AllViewController> weak = me;
    hintGroup_->fav_button()->addTarget(
        me,
        [weak](platform::Control&, const platform::Event*) {
            if (auto list = weak.lock()) list->onClickAddMembersButton();
        },
        platform::ControlEvents::TouchUpInside);
    root->addSubview(hintGroup_);

    hintUngroup_ = FavoriteNopersonHintView::initWithFrame({0, 60, screenWidth(), 200});
    WithSkin::setSkinStyleWithHostForStyle(*hintUngroup_, SkinHost(root), std::string("noGroupmemberHint_style"));
    hintUngroup_->setHidden(true);
    hintUngroup_->fav_button()->setHidden(true);
    auto grouped = std::make_shared<platform::Label>(platform::Rect{0, 225, screenWidth(), 35});
    WithSkin::setSkinStyleWithHostForStyle(*grouped, SkinHost(root), std::string("ungroupNocontactHintLabel_style"));
    grouped->setTextAlignment(platform::TextAlignment::Center);
    grouped->setText(platform::L("All_contacts_grouped"));
    hintUngroup_->addSubview(grouped);
    root->addSubview(hintUngroup_);

    // The page works from its own copy of the list. Row count, height and faces are all taken from
    // favArray_, so they agree until the next refresh copies it again.
    if (auto list = FavoriteModel::Instance()->getFavriteList()) favArray_ = *list;
    // The root tab page takes this list from the contacts page (it lies above this library).
    ZuviMembersManager::addListener(me);
}

void AllViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto me = self();
    // Created here because it needs table_, which loadView builds. Until then the pointer is null,
    // which is why inLongMode and the forwarding methods test it.
    longGestureController_ = LongGestureController::initWithViewControllerTableViewDelegateSupportedType(
        AppContext::get().navigationController(), table_, std::weak_ptr<LongGestureStatusChangeDelegate>(me),
        kLongGestureType);
    // Touches on the table's empty background reach didTouchBackground, the table's own answer.
    indexView_->setHidden(true);
    // Each of these changes can alter keys, rows or favourites, so they share one handler that
    // rebuilds everything instead of patching single rows.
    observe(N_SYSTEM_CONTACT_DATA_CHANGED, &AllViewController::onContactDataChanged);
    observe(N_PERSON_DATA_CHANGED, &AllViewController::onContactDataChanged);
    observe(N_FAVORITE_DATA_DELETE_ID, &AllViewController::onContactDataChanged);
    observe(N_FAVORITE_DATA_CHANGED, &AllViewController::onContactDataChanged);
    observeOnMain(N_FAV_TO_PERSON_DETAIL, [](AllViewController& list, const platform::Notification& n) {
        if (!n.userInfo.isDictionary()) return;
        const auto& info = n.userInfo.dictionaryValue();
        auto it = info.find(KEY_FAV_PERSON_ID);
        if (it != info.end()) list.showContactDetail(it->second.intValue());
    });
    // The way search results come back from the engine. A record that does not hold a
    // SearchResultRecord is passed on as null, which searchDidFinish discards; a missing key stops
    // here.
    observeOnMain(N_CONTACT_SEARCH_RESULT_CHANGED, [](AllViewController& list, const platform::Notification& n) {
        if (!n.userInfo.isDictionary()) return;
        const auto& info = n.userInfo.dictionaryValue();
        auto it = info.find(KEY_RESULT_LIST_CHANGED);
        if (it == info.end()) return;
        auto record = it->second.recordAs<SearchResultRecord>();
        list.searchDidFinish(record ? record->result : nullptr);
    });
    observe(N_SKIN_DID_CHANGE, &AllViewController::changeCellIdentifier);
    observe(N_ONCLICK_FILTER_BEGINS, &AllViewController::cancelSearch);
    observeOnMain(kStartingScrolling, [](AllViewController& list, const platform::Notification&) {
        list.resignKeyboard();
        list.cancelSearch();
    });
    observe(N_REFRESH_IS_VOIP_ON, &AllViewController::onContactDataChanged);
    observe(kRefreshAllViewControllers, &AllViewController::onContactDataChanged);
}

// Adapts a handler without parameters to observeOnMain, for notifications whose content does not
// matter.
void AllViewController::observe(const char* name, void (AllViewController::*handler)()) {
    observeOnMain(name, [handler](AllViewController& list, const platform::Notification&) { (list.*handler)(); });
}

void AllViewController::observeOnMain(const char* name,
                                      std::function<void(AllViewController&, const platform::Notification&)> handler) {
    // Posted on any thread: the list is touched on the main thread only.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, platform::onMainThread(std::weak_ptr<AllViewController>(self()), std::move(handler)));
}

// The letter overlay is taken away by endNavigateSection; removing it here too covers a page that
// left the screen in the middle of an index drag.
void AllViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (clearView_) clearView_->removeFromSuperview();
}

// ---- refresh

void AllViewController::onContactDataChanged() {
    // On the main thread the refresh starts at once. From another thread it is queued with a weak
    // pointer, so a controller destroyed in the meantime is skipped. weak_from_this is used there
    // because it yields an empty pointer where self() would throw.
    if (platform::isMainThread()) {
        refresh();
        return;
    }
    // Any thread: handed over without waiting.
    std::weak_ptr<AllViewController> weak = std::static_pointer_cast<AllViewController>(weak_from_this().lock());
    platform::Queue::main()->async([weak] {
        if (auto list = weak.lock()) list->refresh();
    });
}

void AllViewController::onZuviChanges() { onContactDataChanged(); }

void AllViewController::refresh() {
    // Lets one rebuild run at a time. If changes A, B and C arrive in quick succession, A starts a
    // rebuild, B and C merely set the flag, and a single further rebuild covers them both.
    if (rebuilding_) {
        // The rebuild in flight may have read the cache before this change: one more follows it.
        rebuildAgain_ = true;
        return;
    }
    startRebuild();
}

// The slow sorting runs on a global queue and touches the shared model alone, not this controller.
// Both flags are handled on the main thread, so they need no lock. If the list dies meanwhile, the
// model is still rebuilt and finishRebuild is skipped.
void AllViewController::startRebuild() {
    rebuilding_ = true;
    std::weak_ptr<AllViewController> weak = self();
    platform::Queue::global()->async([weak] {
        ContactModelNew::getSharedContactModel()->buildAZtoAllContacts();
        platform::Queue::main()->async([weak] {
            if (auto list = weak.lock()) list->finishRebuild();
        });
    });
}

// The order matters: tabelViewReload takes the new index, and buildSectionIndexView then maps the
// bar's keys against it. Swapped, the bar would point at the sections of the old index.
void AllViewController::finishRebuild() {
    rebuilding_ = false;
    if (auto list = FavoriteModel::Instance()->getFavriteList()) favArray_ = *list;
    updateSearchBarPlaceholder();
    tabelViewReload();
    buildSectionIndexView();
    // The flag is cleared before the restart, so a change that arrives during the second rebuild
    // can request a third.
    if (rebuildAgain_) {
        rebuildAgain_ = false;
        startRebuild();
    }
}

// Refreshes at once from whatever the model holds now, without rebuilding it. Calling view()
// forces loadView first, so the subviews used below exist.
void AllViewController::refreshView() {
    if (!isViewLoaded()) view();
    if (auto list = FavoriteModel::Instance()->getFavriteList()) favArray_ = *list;
    updateSearchBarPlaceholder();
    tabelViewReload();
    buildSectionIndexView();
    if (searchResult_) searchResult_->refreshView();
}

// The index is swapped in the same step as the reload, so the section and row answers do not
// change while the table still relies on the earlier counts.
void AllViewController::tabelViewReload() {
    index_ = ContactModelNew::getSharedContactModel()->index();
    if (table_) table_->reloadData();
}

// Before the first reload index_ is null. The static empty container gives callers a reference
// that stays valid, and the table then shows no sections.
const ContactModelNew::Sections& AllViewController::allContacts() const {
    static const ContactModelNew::Sections kNone;
    return index_ ? index_->contacts : kNone;
}

const ContactModelNew::Keys& AllViewController::allContactKeys() const {
    static const ContactModelNew::Keys kNone;
    return index_ ? index_->keys : kNone;
}

void AllViewController::clearSectionIndexView() {
    if (indexView_) indexView_->clear();
}

// ---- sections and rows

const ContactModelNew::Keys& AllViewController::shownKeys() const {
    // The one place that chooses between filtered and full keys. Section numbers used by the table
    // and by the index bar are positions in this list.
    return loadDataFromFilter_ ? filterKeys_ : allContactKeys();
}

// Turns a section number into its key and looks that up. Gives null for a number out of range and
// for a key without an entry. The pointer leads into the held map, so do not keep it across a
// reload that may replace index_.
const ContactModelNew::Section* AllViewController::shownSection(int section) const {
    const auto& keys = shownKeys();
    if (section < 0 || static_cast<size_t>(section) >= keys.size()) return nullptr;
    const auto& sections = loadDataFromFilter_ ? filterContacts_ : allContacts();
    auto it = sections.find(keys[static_cast<size_t>(section)]);
    return it == sections.end() ? nullptr : &it->second;
}

// Finds the section drawn as the row of faces. It is empty while filtering, without favourites, or
// when the index lacks the favourites key. An empty optional equals no section number, so callers
// can compare the result with an int directly.
std::optional<int> AllViewController::favSection() const {
    if (loadDataFromFilter_ || favArray_.empty()) return std::nullopt;
    for (size_t i = 0; i < allContactKeys().size(); ++i)
        if (allContactKeys()[i] == ContactModelNew::kFavoriteKey) return static_cast<int>(i);
    return std::nullopt;
}

bool AllViewController::ifSpecialKey(int section) const {
    if (loadDataFromFilter_ || section < 0 || static_cast<size_t>(section) >= allContactKeys().size()) return false;
    return allContactKeys()[static_cast<size_t>(section)] == ContactModelNew::kSpecialKey;
}

// A section's entries are variants, and get_if yields null for one that is not a contact record.
// Callers must therefore expect null both for a row out of range and for a special entry.
std::shared_ptr<ContactCacheDataModel> AllViewController::contactAt(platform::IndexPath ip) const {
    const auto* section = shownSection(ip.section);
    if (!section || ip.row < 0 || static_cast<size_t>(ip.row) >= section->size()) return nullptr;
    const auto* record = std::get_if<ContactModelNew::Record>(&(*section)[static_cast<size_t>(ip.row)]);
    return record ? *record : nullptr;
}

bool AllViewController::inLongMode() const {
    return longGestureController_ && longGestureController_->inLongGestureMode();
}

void AllViewController::leaveLongMode() {
    if (inLongMode()) longGestureController_->exitLongGestureMode();
}

// A further optional table method needs its own case here, because the default answer is false.
bool AllViewController::implements(platform::TableOptional m) const {
    switch (m) {
    case platform::TableOptional::NumberOfSections:
    case platform::TableOptional::HeightForRow:
    case platform::TableOptional::HeightForHeaderInSection:
    case platform::TableOptional::ViewForHeaderInSection:
    case platform::TableOptional::DidSelectRow:
    case platform::TableOptional::DidTouchBackground: return true;
    default: return false;
    }
}

int AllViewController::numberOfSections(platform::TableView&) { return static_cast<int>(shownKeys().size()); }

// The favourites section reports one row however many favourites there are, since favouritesCell
// draws them all in it. That test has to come before the entries are counted.
int AllViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (favSection() == section) return 1;
    const auto* entries = shownSection(section);
    return entries ? static_cast<int>(entries->size()) : 0;
}

// The row with the open panel is twice as high. Heights are asked for during a reload, so entering
// or leaving long-press mode must reload the table for the change to show.
double AllViewController::heightForRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    if (favSection() == ip.section) return std::floor(heightForFav(favArray_.size()));
    const bool open = inLongMode() && longGestureController_->currentSelectIndexPath() == ip;
    return open ? kRowHeight * 2 : kRowHeight;
}

// Special entries have no heading. The view built by viewForHeaderInSection for them gets no
// height.
double AllViewController::heightForHeaderInSection(platform::TableView&, int section) {
    return ifSpecialKey(section) ? 0 : kHeaderHeight;
}

std::shared_ptr<platform::View> AllViewController::viewForHeaderInSection(platform::TableView& table, int section) {
    const double m = favBand().margin;
    auto header = std::make_shared<platform::View>(platform::Rect{0, 0, table.frame().size.width, 20});
    header->setBackgroundColor(listColor("contactCellHeaderBG_color"));
    auto title = std::make_shared<platform::Label>(platform::Rect{m, 2, screenWidth(), 18});
    title->setFont(platform::Font::systemFont(13));
    title->setBackgroundColor(platform::Color::clearColor());
    header->addSubview(title);
    // The line closes the 23-point header band (kept inside it, so it never lies on a row).
    auto line = std::make_shared<platform::Label>(platform::Rect{m, kHeaderHeight - 1, screenWidth() - 24 - m, 1});
    header->addSubview(line);
    std::string text;
    const char* colour = "contactCellSectionHeader_color";
    // Favourites are tested first, because their key would otherwise be shown as the heading in
    // place of the localized title.
    if (favSection() == section) {
        text = platform::L("My favorites");
        colour = "contactCellFavSectionHeader_color";
    } else if (const auto& keys = shownKeys(); section >= 0 && static_cast<size_t>(section) < keys.size()) {
        text = keys[static_cast<size_t>(section)];
    }
    title->setText(text);
    title->setTextColor(listColor(colour));
    line->setBackgroundColor(listColor(colour));
    return header;
}

// Built anew for each request and without a reuse identifier, as the number of faces and their
// pictures vary. Faces run left to right, then down.
std::shared_ptr<platform::TableViewCell> AllViewController::favouritesCell() {
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, std::nullopt);
    cell->setFrame({0, 0, screenWidth(), 100});
    cell->setBackgroundColor(listColor("fav_area_bg_color"));
    cell->contentView()->setBackgroundColor(listColor("fav_area_bg_color"));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const auto band = favBand();
    const double s = band.size, m = band.margin;
    const int c = band.columns;
    // Shares out the width left after the margin, 24 points on the right and the faces themselves.
    // On a 320-point width with 4 faces of 68 and margin 9 this is (320 - 9 - 24 - 272) / 3 = 5.
    // The bands have at least 4 columns, so the divisor is not zero.
    const double gap = (screenWidth() - m - 24 - s * c) / (c - 1);
    std::weak_ptr<AllViewController> weak = self();
    for (size_t k = 0; k < favArray_.size(); ++k) {
        const auto& fav = favArray_[k];
        // With those numbers the face at k = 5 is in column 1 of row 1: x = 9 + 73 = 82 and y = 76
        // + 8 = 84.
        const double x = std::floor(m + (gap + s) * static_cast<double>(k % static_cast<size_t>(c)));
        const double y = static_cast<double>(k / static_cast<size_t>(c)) * (s + 8) + 8;
        auto face = std::make_shared<ZVUIButton>(platform::Rect{x, y, s, s});
        face->setTag(fav->personID());
        face->setCornerRadius(std::floor(s / 2));
        face->setClipsToBounds(true);
        // The handler keeps the id by value, so a tap still names the right person after favArray_
        // has been replaced.
        const int32_t id = fav->personID();
        face->addTarget(
            self(),
            [weak, id](platform::Control&, const platform::Event*) {
                if (auto list = weak.lock()) list->favPersonPressed(id);
            },
            platform::ControlEvents::TouchUpInside);
        if (const auto& photo = fav->photoData()) {
            face->setBackgroundImage(photo, platform::ControlState::Normal);
            // The gradient lies over the photo as the button's image. The top inset of half the
            // face pushes it into the lower half, behind the name.
            face->setImage(FunctionUtility::getGradientImageFromStartColorEndColorForSize(
                               platform::Color::clearColor(), listColor("blackWith_0.2_alpha_color"), {s, s}),
                           platform::ControlState::Normal);
            face->setImageEdgeInsets({std::floor(s / 2), 0, 0, 0});
        } else {
            // Generic faces are cached by colour index, so people with the same index share one
            // picture. The lookup inserts an empty entry that the next line fills;
            // changeCellIdentifier empties the cache.
            auto& generic = genericFaces_[PersonDBA::colorIndexForPersonID(id)];
            if (!generic) generic = PersonDBA::getFavImageWithoutNameByPersonID(id);
            face->setBackgroundImage(generic, platform::ControlState::Normal);
        }
        cell->contentView()->addSubview(face);
        // The label is 12 points in from each side and fills the face from 44 points down to its
        // edge: on a 68-point face it is 44 wide and 24 high.
        auto name = std::make_shared<platform::Label>(platform::Rect{x + 12, y + 44, s - 24, s - 44});
        name->setText(fav->personName().value_or(""));
        name->setFont(platform::Font::systemFont(12));
        name->setBackgroundColor(platform::Color::clearColor());
        name->setTextAlignment(platform::TextAlignment::Center);
        name->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
        // White on a photo's darkened lower half; the generic face is light there, so its
        // name takes the row text colour to stay readable.
        name->setTextColor(listColor(fav->photoData() ? "person_head_char_color" : "defaultCellMainText_color"));
        platform::ReviewExemptions::exempt(name, platform::kReviewOverlay,
                                           "the design lays each favourite's name on the face it names");
        cell->contentView()->addSubview(name);
    }
    return cell;
}

// Chooses among three kinds of row: the favourites, a special entry or a contact. The first two
// must be handled before contactAt, which yields null for special entries.
std::shared_ptr<platform::TableViewCell> AllViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                  platform::IndexPath ip) {
    if (favSection() == ip.section) return favouritesCell();
    auto me = self();
    if (ifSpecialKey(ip.section)) {
        const auto* section = shownSection(ip.section);
        std::shared_ptr<ContactSpecialInfo> info;
        if (section && ip.row >= 0 && static_cast<size_t>(ip.row) < section->size())
            if (auto* entry =
                    std::get_if<std::shared_ptr<ContactSpecialInfo>>(&(*section)[static_cast<size_t>(ip.row)]))
                info = *entry;
        auto cell =
            std::dynamic_pointer_cast<ContactSpecialCell>(table.dequeueReusableCellWithIdentifier(kSpecialIdentifier));
        if (cell) {
            cell->setData(info);
        } else {
            cell = ContactSpecialCell::initWithStyle(platform::TableViewCellStyle::Default,
                                                     std::string(kSpecialIdentifier),
                                                     std::weak_ptr<ContactSpecialCellDelegate>(me), info);
            SkinHandler::setSkinStyleForViewWithHost(kContactRowStyle, *cell, SkinHost(view()));
            cell->selfSkinChange(kContactRowStyle);
        }
        // Set for new and reused cells alike, since a reused cell keeps the hidden state from its
        // last use.
        cell->setHidden(leafNode_ != nullptr);
        return cell;
    }

    auto contact = contactAt(ip);
    // Cells made under an earlier identifier no longer match after a skin change, so fresh ones
    // are created with the new style.
    auto cell = std::dynamic_pointer_cast<ContactItemCell>(table.dequeueReusableCellWithIdentifier(cellIdentifier_));
    if (cell) {
        // A reused cell may come from the row that had the panel open, so the panel and the line
        // are reset before this row's state is worked out.
        cell->operView()->setHidden(true);
        cell->hidePartBLine();
    } else {
        cell = ContactItemCell::initWithStyle(platform::TableViewCellStyle::Default, cellIdentifier_,
                                              contact ? contact->personID : 0, false, me, {screenWidth() - 24, 50});
        SkinHandler::setSkinStyleForViewWithHost(kContactRowStyle, *cell, SkinHost(view()));
        cell->selfSkinChange(kContactRowStyle);
    }
    // longModeCell_ is passed along here, and exitLongGestureMode later uses it to run the closing
    // animation.
    const bool open = openLongPressPanelInRow(longGestureController_, ip, cell, *cell->operView(), longModeCell_);
    // The separator is dropped under an open panel and under the last row of a section, where the
    // next header follows.
    if (open || ip.row + 1 == table.numberOfRowsInSection(ip.section))
        cell->hidePartBLine();
    else
        cell->showPartBLine();
    std::weak_ptr<AllViewController> weak = me;
    // The photo area reports its row as text, which showOperView parses back into an index path.
    // The weak pointer keeps the cell from owning the controller.
    PhotoAreaButton::install(*cell, 56, ip, [weak](const std::string& row) {
        if (auto list = weak.lock()) list->showOperView(row);
    });
    cell->setMemberCellDataWithCacheItemData(contact, displayType_);
    // The contact can be null when the row is out of range; it then counts as unchecked.
    cell->updateCheckStatus(contact && static_cast<bool>(contact->isChecked));
    return cell;
}

// With a panel open, a tap merely closes it. Otherwise the row is just deselected here; contact
// details are opened from clickCell.
void AllViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    if (inLongMode()) {
        longGestureController_->exitLongGestureMode();
        return;
    }
    table.deselectRowAtIndexPath(ip, true);
}

void AllViewController::scrollViewWillBeginDragging(platform::ScrollView&) {
    leaveLongMode();
    resignSearchBar();
}

// Runs for each scroll step, so it acts only while the field has the focus and spares the contact
// count that resignSearchBar triggers.
void AllViewController::scrollViewDidScroll(platform::ScrollView&) {
    if (searchBar_ && searchBar_->textField()->isFirstResponder()) resignSearchBar();
}

// ---- index bar

void AllViewController::buildSectionIndexView() {
    // Walks the bar's keys in their order and counts those that have a section. A key without one
    // takes the number of the last present key before it, or 0 if there is none. With bar keys A,
    // B, C and sections A and C, the map is A to 0, B to 0, C to 1. This relies on the shown keys
    // having the same relative order as the bar's. The bar is hidden when nothing matches.
    const auto& keys = shownKeys();
    int counter = -1;
    sectionMap_.clear();
    for (const auto& key : SectionIndexView::defaultKeys()) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) ++counter;
        sectionMap_[key] = counter < 0 ? 0 : counter;
    }
    if (indexView_) indexView_->setHidden(counter == -1);
}

void AllViewController::addClearView() {
    if (!clearView_ || !isViewLoaded()) return;
    // A radius of 35 on the 70-point square from loadView makes a circle.
    clearView_->setBackgroundColor(listColor("ClearViewBackground_color"));
    clearView_->setAlpha(0.7);
    clearView_->setCornerRadius(35);
    clearView_->setClipsToBounds(true);
    view()->addSubview(clearView_);
}

// Moves the table to the section for a touched key. The result can be a neighbouring section, as
// buildSectionIndexView gives absent keys the number of an earlier one.
void AllViewController::beginNavigateSection(const std::string& key) {
    resignSearchBar();
    if (!table_ || table_->numberOfSections() == 0) return;
    auto it = sectionMap_.find(key);
    int target = it == sectionMap_.end() ? 0 : it->second;
    const auto& keys = shownKeys();
    const bool hasFav = std::find(keys.begin(), keys.end(), ContactModelNew::kFavoriteKey) != keys.end();
    // Without this test, an absent favourites key would fall back to section 0 and jump to
    // unrelated rows.
    if (key == ContactModelNew::kFavoriteKey && !hasFav) return;
    // The map's numbers do not count the special section, which sits ahead of the letters. With
    // sections special, A and C, the map holds 1 for C, and the shift gives its real position 2.
    // The favourites key is left unshifted.
    if (key != ContactModelNew::kFavoriteKey &&
        std::find(keys.begin(), keys.end(), ContactModelNew::kSpecialKey) != keys.end())
        ++target;
    // Scrolling needs a row 0 to aim at, so a section out of range or without rows is refused.
    if (target >= table_->numberOfSections() || table_->numberOfRowsInSection(target) == 0) return;
    table_->scrollToRowAtIndexPath({target, 0}, platform::TableViewScrollPosition::Top, false);
    // Shows the key of the section reached, which may differ from the one touched.
    if (clearView_) clearView_->setSectionKey(keys[static_cast<size_t>(target)]);
}

void AllViewController::move(const std::string&) {
    // The bar never sends it; the overlay stays where it is.
}

void AllViewController::endNavigateSection() {
    if (clearView_) clearView_->removeFromSuperview();
}

// ---- search

void AllViewController::resignSearchBar() {
    if (searchBar_) searchBar_->resignFirstResponder();
    updateSearchBarPlaceholder();
}

void AllViewController::resignKeyboard() { resignSearchBar(); }

// Counts the ids in the contact cache, not the rows shown. With none the placeholder is empty, and
// one contact has its own wording. The number is put in by plain text replacement, so a
// translation without %d is shown unchanged.
void AllViewController::updateSearchBarPlaceholder() {
    if (!searchBar_) return;
    const auto ids = ContactCacheDataManager::instance()->getAllCacheContactID();
    const size_t n = ids ? ids->size() : 0;
    std::string text;
    if (n == 1)
        text = platform::L("search in 1 contact");
    else if (n > 1) {
        text = platform::L("search in %d contacts");
        if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(n));
    }
    searchBar_->setPlaceholder(text);
}

std::string AllViewController::trimmedSearchText() const {
    return searchBar_ ? ZVHandleNil::nilToEmptyTrimmed(searchBar_->text()) : std::string();
}

bool AllViewController::searchBarShouldBeginEditing(platform::SearchBar&) {
    // Setting the current offset again without animation stops a table that is still coasting,
    // whose scroll callbacks would take the focus from the field straight away.
    if (table_ && table_->isDecelerating()) table_->setContentOffset(table_->contentOffset(), false);
    leaveLongMode();
    // Replaces the contact count while typing; searchBarTextDidEndEditing puts the count back.
    searchBar_->setPlaceholder(platform::L("search prompt"));
    searchBar_->showBorder();
    ZVAnalyticManager::sharedManager()->logEvent("EV_SEARCH_ON_SMART");
    return true;
}

void AllViewController::searchBarTextDidEndEditing(platform::SearchBar&) {
    searchBar_->hideBorder();
    updateSearchBarPlaceholder();
}

void AllViewController::searchBarSearchButtonClicked(platform::SearchBar&) { searchBar_->resignFirstResponder(); }

// Text of 1 to kMaxSearchLength UTF-16 units, trimmed, is sent to the engine, whose answer arrives
// later in searchDidFinish. Empty or longer text clears the results and takes their page away.
void AllViewController::searchBarTextDidChange(platform::SearchBar&, const std::string& text) {
    const std::string trimmed = ZVHandleNil::nilToEmptyTrimmed(text);
    const size_t length = platform::text::utf16Length(trimmed);
    if (length >= 1 && length <= kMaxSearchLength) {
        searchEngine_->query(trimmed);
        return;
    }
    searchResult_->refreshMyResult(nullptr);
    if (searchResult_->isViewLoaded()) searchResult_->view()->removeFromSuperview();
}

void AllViewController::searchDidFinish(const std::shared_ptr<SearchResultModel>& result) {
    leaveLongMode();
    const std::string text = trimmedSearchText();
    // Drops answers that are out of date. If the user types "an" and then "ann", the result for
    // "an" no longer equals the field's text and is ignored. After a cancelled search the text is
    // empty, so a late answer cannot bring the page back.
    if (!result || text.empty() || result->searchType != 1 || result->searchKey != text) return;
    auto page = searchResult_->view();
    // The page stays in place between results, so it is added just when it is not already inside
    // this view.
    if (!page->isDescendantOfView(view().get())) view()->addSubview(page);
    searchResult_->refreshMyResult(result);
}

void AllViewController::searchBarCancelButtonClicked(platform::SearchBar&) {
    resignSearchBar();
    searchBar_->setText("");
    searchResult_->refreshMyResult(nullptr);
    if (searchResult_->isViewLoaded()) searchResult_->view()->removeFromSuperview();
}

// Also run by notifications, when a search may not have taken place: the results are cleared only
// if their page was ever loaded, so that calling view() does not load it for nothing.
void AllViewController::cancelSearch() {
    if (!searchBar_) return;
    resignSearchBar();
    searchBar_->setText("");
    if (searchResult_->isViewLoaded()) {
        searchResult_->refreshMyResult(nullptr);
        searchResult_->view()->removeFromSuperview();
    }
}

// Repeats the current query, but only while the results page is on show, for example after the
// data behind it has changed.
void AllViewController::research() {
    const std::string text = trimmedSearchText();
    if (text.empty() || !searchResult_->isViewLoaded()) return;
    if (searchResult_->view()->isDescendantOfView(view().get())) searchEngine_->query(text);
}

// ---- long-press mode

void AllViewController::showOperView(const std::string& rowTitle) {
    if (longGestureController_) longGestureController_->showOperView(PhotoAreaButton::parse(rowTitle));
}

void AllViewController::tapGestureHandler() {
    if (longGestureController_) longGestureController_->tapGestureHandler();
}

void AllViewController::enterLongGestureMode() {
    ZVAnalyticManager::sharedManager()->logEvent("EV_LONG_GESTURE_ON_SMART");
    // A request to scroll is used up once. The reload has to come first: it gives the open row its
    // double height, and scrolling to the old height would leave the panel partly out of view.
    if (longGestureController_->showScrollToShow()) {
        longGestureController_->setShowScrollToShow(false);
        if (auto ip = longGestureController_->currentSelectIndexPath()) {
            table_->reloadData();  // the open row's new height first
            table_->scrollToRowAtIndexPath(*ip, platform::TableViewScrollPosition::Bottom, true);
        }
    }
    // The index bar is hidden while the panel is open; exitLongGestureMode brings it back through
    // buildSectionIndexView.
    indexView_->setHidden(true);
    tabelViewReload();
    resignKeyboard();
}

void AllViewController::exitLongGestureMode() {
    // The closing animation is started before the reload, while the cell still belongs to the open
    // row.
    if (longModeCell_) longModeCell_->exitAnimation();
    buildSectionIndexView();
    tabelViewReload();
}

// ---- taps

void AllViewController::clickCell(ContactItemCell& cell) {
    // Handles a tap reported by the cell itself. In long-press mode it just closes the panel. A
    // cell no longer in the table has no index path and is ignored, and details open only for a
    // positive person id.
    resignSearchBar();
    if (inLongMode()) {
        longGestureController_->exitLongGestureMode();
        return;
    }
    auto ip = table_->indexPathForCell(cell);
    if (!ip) return;
    if (auto contact = contactAt(*ip); contact && contact->personID > 0)
        ContactInfoManager::instance()->showContactInfoByPersonId(contact->personID);
    table_->deselectRowAtIndexPath(*ip, true);
}

void AllViewController::favPersonPressed(int32_t personId) {
    leaveLongMode();
    ZVAnalyticManager::sharedManager()->logEvent("EV_CLICK_FAV_CELL_ON_SMART");
    resignSearchBar();
    // The popup's data is read afresh from the contact cache, not from favArray_, so it shows the
    // current name, photo and number. A person missing from the cache gets no popup.
    auto entry = ContactCacheDataManager::instance()->contactCacheItem(personId);
    if (!entry) return;
    auto favorite = std::make_shared<FavoriteDataModel>();
    favorite->setPersonID(personId);
    favorite->setPersonName(entry->displayName());
    favorite->setPhotoData(entry->image());
    favorite->setMainPhone(entry->mainPhone());
    auto windows = platform::Application::sharedApplication().windows();
    if (windows.empty()) return;
    auto popup = OperationScrollView::initWithPersonID(favorite);
    // Added to the application's first window rather than to this page, so it covers the whole
    // screen, bars included.
    windows.front()->addSubview(popup);
    windows.front()->bringSubviewToFront(popup.get());
}

void AllViewController::showContactDetail(int32_t personId) {
    if (personId > 0) ContactInfoManager::instance()->showContactInfoByPersonId(personId);
}

void AllViewController::onButtonPressed(int32_t type) {
    leaveLongMode();
    if (type != 1) return;
    // On the first visit the flag is written before the notification is posted, so an observer
    // that reads it already finds the visit recorded.
    if (!UserDefaultsCatalogue::read(UserDefaultsCatalogue::kVoipFirstVisitZuviPageWithAlert)) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kVoipFirstVisitZuviPageWithAlert, true);
        platform::NotificationCenter::defaultCenter().post(N_REFRESH_ZUVI_NODE_ALERT);
    }
    if (auto navigation = AppContext::get().navigationController())
        navigation->pushViewController(std::make_shared<ContactZuviViewController>(), true);
}

// ---- skin

void AllViewController::changeCellIdentifier() {
    // The new identifier and the emptied face cache must be in place before the reload, which
    // creates cells and generic faces again. The search results get the same identifier so that
    // their rows are made anew too.
    cellIdentifier_ = randomIdentifier();
    genericFaces_.clear();
    if (searchResult_) searchResult_->setCellIdentifier(cellIdentifier_);
    tabelViewReload();
    // A hidden filter list is not reloaded, and the results table is reloaded only when there is
    // search text and the table exists.
    if (filterList_ && !filterList_->isHidden()) filterList_->reloadTable();
    if (!trimmedSearchText().empty() && searchResult_ && searchResult_->m_tableview())
        searchResult_->m_tableview()->reloadData();
}
