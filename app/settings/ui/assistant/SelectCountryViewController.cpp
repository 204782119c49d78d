/*
 * Lets the user pick a country in one of two modes, chosen by loadSimSettingData_. In the plain
 * mode the sectioned table is filled at once and a tap is reported without details. In the SIM
 * mode a short list lies over the table until the button below it loads all countries; taps in
 * either list go through selectCountryWithCountryNameCountryCode, which for China first asks for
 * the carrier. The table's sections live in keys_arr_ and all_country_dic_, which loadCountry
 * rebuilds together, along with the map that serves the index strip.
 */
#include "app/settings/ui/assistant/SelectCountryViewController.h"

#include <algorithm>

#include "app/contacts/SectionIndexLetters.h"
#include "app/settings/ui/assistant/CountryRows.h"
#include "app/settings/ui/assistant/FeatureGuideSelectCarrierView.h"
#include "app/settings/ui/assistant/FeatureGuideSelectCountryView.h"
#include "app/numbers/PredefCountriesUtil.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ClearView.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/controls/ZVItemButton.h"
#include "app/uikit/rows/FennickTableViewCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {
// Compared as plain text, so codes must come without a plus sign: "86" leads to the carrier list,
// "+86" would not.
constexpr const char* kChinaCode = "86";
}

SelectCountryViewController::~SelectCountryViewController() {
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
}

void SelectCountryViewController::loadView() {
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screenWidth(), applicationFrameHeight()});
    setView(root);
    SkinHost host(root);
    auto self = std::static_pointer_cast<SelectCountryViewController>(shared_from_this());
    std::weak_ptr<SelectCountryViewController> weak = self;
    WithSkin::setSkinStyleWithHostForStyle(*root, host, std::string("SelectCountryViewController_background_color"));

    PageHeaderParts header;
    header.title = platform::L("Country or region");
    header.titleFrame = platform::Rect{0, headerBarTopOffset(), screenWidth(), 45};
    header.titleFontSize = 16;
    header.onBack = [weak] {
        if (auto page = weak.lock()) page->gotoBack();
    };
    installHeader(header);

    m_table_view_ = std::make_shared<platform::TableView>(
        platform::Rect{0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(415)},
        platform::TableViewStyle::Plain);
    m_table_view_->setTableFooterView(std::make_shared<platform::View>());
    WithSkin::setSkinStyleWithHostForStyle(*m_table_view_, host, std::string("UITableView_withBackground_style"));
    m_table_view_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_table_view_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    root->addSubview(m_table_view_);

    sectionIndexView_ =
        SectionIndexView::initSectionIndexView({screenWidth() - 24, headerBarHeight(), 24, heightAdaptedToScreen(415)});
    WithSkin::setSkinStyleWithHostForStyle(*sectionIndexView_, host, std::string("DRAW_RECT_STYLE"));
    sectionIndexView_->setDelegate(std::weak_ptr<SectionIndexDelegate>(self));
    // Stays hidden until loadAllCountry shows it.
    sectionIndexView_->setHidden(true);
    root->addSubview(sectionIndexView_);

    // Created here but not yet added to the page; addClearView puts it on screen and
    // endNavigateSection takes it off again.
    clearView_ = std::make_shared<ClearView>(platform::Rect{190, 120, 70, 70});

    // The flag is read while the view is built, so a later change would not add or remove the
    // short list.
    if (loadSimSettingData_) {
        shortList_ = FeatureGuideSelectCountryView::initWithFrame(
            {0, headerBarHeight(), screenWidth(), heightAdaptedToScreen(370)});
        // With the page as its delegate, a tap in the short list takes the same path as one in the
        // full table, including the extra step for China.
        shortList_->setSelectRowdelegate(std::weak_ptr<RegisterProtocolDelegate>(self));
        shortList_->setNavigationController(navigationController());
        // loadAllCountry finds the list by this tag when it has to hide it.
        shortList_->setTag(kShortListTag);
        root->addSubview(shortList_);
        moreButton_ = std::make_shared<ZVItemButton>(
            platform::Rect{0, applicationFrameHeight() - 56 + headerBarTopOffset(), screenWidth(), 56});
        WithSkin::setSkinStyleWithHostForStyle(*moreButton_, host, std::string("defaultZVItemButton_style"));
        moreButton_->setTitle(platform::L("All countries or regions"), platform::ControlState::Normal);
        moreButton_->setTitleColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
                                       std::string("SelectCountryViewController_moreCountryButtonText_color")),
                                   platform::ControlState::Normal);
        moreButton_->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto page = weak.lock()) page->loadAllCountry();
            },
            platform::ControlEvents::TouchUpInside);
        root->addSubview(moreButton_);
    } else {
        loadCountry();
    }
}

// Groups the countries into sections by index letter. Three entries with the letters C, A and C
// are sorted to A, C, C, which gives the sections A and C with one and two rows. The sort is
// stable and compares letters only, so rows within a section keep the order in which the
// dictionary yields them.
void SelectCountryViewController::loadCountry() {
    // Once countryDict_ is set it is used in place of the partial one. A missing dictionary counts
    // as empty and leaves the table without sections.
    platform::Value::Dictionary source =
        countryDict_ ? *countryDict_
                     : PredefCountriesUtil::partialCountryDict().value_or(platform::Value::Dictionary{});
    std::vector<std::pair<uint32_t, platform::Value>> entries;
    entries.reserve(source.size());
    for (const auto& [key, entry] : source)
        entries.emplace_back(sectionIndexLetterOfCodePoint(firstCodePointOfString(CountryRows::nameOf(entry))), entry);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    all_country_dic_.clear();
    keys_arr_.clear();
    for (auto& [letter, entry] : entries) {
        const std::string key = stringFromCodePoint(letter);
        // The entries are sorted by now, so a look at the last key is enough to keep duplicates
        // out.
        if (keys_arr_.empty() || keys_arr_.back() != key) keys_arr_.push_back(key);
        all_country_dic_[key].push_back(std::move(entry));
    }
    // The map holds positions in keys_arr_, so it has to be rebuilt after every change to that
    // list.
    buildSectionKey();
}

// Gives each letter of the strip a section to jump to. A letter without countries takes the
// section of the nearest letter before it that has some, or 0 if there is none. With the sections
// B and D, the letters # to C map to 0, and D to * map to 1.
void SelectCountryViewController::buildSectionKey() {
    std::vector<std::string> letters{"#"};
    for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
    letters.emplace_back("*");
    sectionMap_.clear();
    int counter = -1;
    for (const auto& letter : letters) {
        if (std::find(keys_arr_.begin(), keys_arr_.end(), letter) != keys_arr_.end()) ++counter;
        sectionMap_[letter] = std::max(counter, 0);
    }
}

// Moves the SIM mode from the short list to the full table. The short list and button are hidden,
// not removed. The sections must be rebuilt before the reload, because the table reads them from
// there.
void SelectCountryViewController::loadAllCountry() {
    if (moreButton_) moreButton_->setHidden(true);
    if (auto list = view()->viewWithTag(kShortListTag)) list->setHidden(true);
    sectionIndexView_->setHidden(false);
    countryDict_ = PredefCountriesUtil::allCountryDict().value_or(platform::Value::Dictionary{});
    loadCountry();
    m_table_view_->reloadData();
}

// Lays the carrier list over this page instead of pushing another, so that name, code and carrier
// reach the delegate in one call. Going back from here pops the whole page, not just the list, and
// the delegate gets no answer.
void SelectCountryViewController::showSelectCarrierWithNameCode(const std::string& name, const std::string& code) {
    setHeaderTitle(platform::L("Select SIM Carrier"));
    carrierList_ =
        FeatureGuideSelectCarrierView::initWithFrame({0, headerBarHeight(), screenWidth(), applicationFrameHeight()});
    carrierList_->setDatas(FeatureGuideSelectCarrierView::chinaCarriers());
    std::weak_ptr<SelectCountryViewController> weak =
        std::static_pointer_cast<SelectCountryViewController>(shared_from_this());
    // Name and code are copied into the block, as the references passed in may no longer be valid
    // when the tap comes.
    carrierList_->setSelectRowBlock([weak, name, code](const std::string& carrier) {
        // The locked pointer keeps the page, and through it the list and this block, alive while
        // the page is popped below.
        auto page = weak.lock();
        if (!page) return;
        // The page closes before its delegate hears of the choice.
        auto delegate = page->delegate();
        page->gotoBack();
        if (delegate) delegate->selectCountryWithCountryNameCountryCodeCarrier(name, code, carrier);
    });
    view()->addSubview(carrierList_);
}

void SelectCountryViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void SelectCountryViewController::selectCountryWithCountryNameCountryCode(const std::string& name,
                                                                          const std::string& code) {
    // China isn't reported yet: the page stays open for the carrier, and the delegate later gets
    // the call that includes it. For another code the delegate is told first and the page closes
    // afterwards.
    if (code == kChinaCode) {
        showSelectCarrierWithNameCode(name, code);
        return;
    }
    if (auto listener = delegate()) listener->selectCountryWithCountryNameCountryCode(name, code);
    gotoBack();
}

void SelectCountryViewController::addClearView() {
    WithSkin::setSkinStyleWithHostForStyle(*clearView_, SkinHost(view()), std::string("ClearViewBackground_color"));
    clearView_->setAlpha(0.7);
    // Undoes the vertical shift that move() left from the last use.
    clearView_->setFrame({190, 120, 70, 70});
    view()->addSubview(clearView_);
}

// Scrolls to the section mapped to a letter and shows that section's own key, which can differ
// from the letter given: with the sections B and D, the letter C scrolls to B and shows B. An
// unknown letter goes to the first section.
void SelectCountryViewController::beginNavigateSection(const std::string& key) {
    // Without sections the clamp below would have an upper bound of -1, under its lower bound,
    // which std::clamp doesn't allow.
    if (keys_arr_.empty()) return;
    auto it = sectionMap_.find(key);
    int section = it == sectionMap_.end() ? 0 : it->second;
    section = std::clamp(section, 0, static_cast<int>(keys_arr_.size()) - 1);
    m_table_view_->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, false);
    clearView_->setSectionKey(keys_arr_[section]);
}

void SelectCountryViewController::move(double y) {
    platform::Rect frame = clearView_->frame();
    frame.origin.y = y;
    clearView_->setFrame(frame);
}

// Only takes the view off the page; clearView_ keeps it for the next use.
void SelectCountryViewController::endNavigateSection() { clearView_->removeFromSuperview(); }

bool SelectCountryViewController::implements(platform::TableOptional option) const {
    using O = platform::TableOptional;
    // An optional callback added to this class later has to be listed here as well as overridden.
    return option == O::NumberOfSections || option == O::HeightForHeaderInSection ||
           option == O::ViewForHeaderInSection || option == O::DidSelectRow;
}

int SelectCountryViewController::numberOfRowsInSection(platform::TableView&, int section) {
    // Before the first loadCountry there are no keys, so any section counts as empty.
    if (section < 0 || static_cast<size_t>(section) >= keys_arr_.size()) return 0;
    auto it = all_country_dic_.find(keys_arr_[section]);
    return it == all_country_dic_.end() ? 0 : static_cast<int>(it->second.size());
}

std::shared_ptr<platform::TableViewCell> SelectCountryViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                            platform::IndexPath ip) {
    // at() throws if the index path doesn't fit the data, so a table already on screen must be
    // reloaded whenever the sections change.
    const auto& entry = all_country_dic_.at(keys_arr_.at(ip.section)).at(ip.row);
    auto cell = CountryRows::countryCell(table, kCellIdentifier, entry, loadSimSettingData_ ? 180 : 0);
    WithSkin::setSkinStyleWithHostForStyle(*cell, SkinHost(view()), std::string("FennickTableViewCell_style"));
    return cell;
}

std::shared_ptr<platform::View> SelectCountryViewController::viewForHeaderInSection(platform::TableView&, int section) {
    auto header = std::make_shared<platform::ImageView>(platform::Rect{0, 0, screenWidth(), kSectionHeaderHeight});
    auto& resources = ZVDialerResourceManager::sharedManager();
    header->setBackgroundColor(
        resources.getUIColorFromNumberString(std::string("UITableViewSectionHeaderBackground_color")));
    auto label = std::make_shared<platform::Label>(platform::Rect{10, 2, screenWidth(), 18});
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(resources.getUIColorFromNumberString(std::string("UITableViewSectionHeaderText_color")));
    // A section out of range still gets a header view, just without text.
    if (section >= 0 && static_cast<size_t>(section) < keys_arr_.size()) label->setText(keys_arr_[section]);
    header->addSubview(label);
    return header;
}

void SelectCountryViewController::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath ip) {
    // Both range checks come before the unchecked lookups. The key is taken from keys_arr_, so []
    // finds the list built with it and doesn't insert an empty one.
    if (ip.section < 0 || static_cast<size_t>(ip.section) >= keys_arr_.size()) return;
    const auto& list = all_country_dic_[keys_arr_[ip.section]];
    if (ip.row < 0 || static_cast<size_t>(ip.row) >= list.size()) return;
    const std::string name = CountryRows::nameOf(list[ip.row]), code = CountryRows::codeOf(list[ip.row]);
    // The plain mode reports the tap through selectCountry(), which carries neither name nor code,
    // and has no carrier step even for China.
    if (!loadSimSettingData_) {
        if (auto listener = delegate()) listener->selectCountry();
        gotoBack();
        return;
    }
    selectCountryWithCountryNameCountryCode(name, code);
}
