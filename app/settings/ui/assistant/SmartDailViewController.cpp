/*
 * Shows the dialling settings as a sectioned table and stores each switch as soon as it is
 * flipped. viewDidLoad fetches the settings model and the SIM's rules and sets one call-back rule
 * aside; it must run first, since the other steps use the model and the table it creates. Each
 * switch cell carries a key, which comes back through changeSwitchWithKey and decides where the
 * value is written. Row counts and headers are worked out afresh from the SIM, the suggestions
 * setting and IPRuleArray_, so a change to one of these needs a table reload.
 */
#include "app/settings/ui/assistant/SmartDailViewController.h"

#include "app/foundation/UserDefaultsCatalogue.h"
#include "app/settings/ui/assistant/AssistantRows.h"
#include "app/settings/ui/assistant/ExcludedListForSmartDialViewController.h"
#include "app/settings/ui/assistant/InitSmartSettingViewController.h"
#include "app/settings/ui/assistant/LocalPhoneInfoViewController.h"
#include "app/numbers/RuleModel.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/DefaultUIAlertViewHandler.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"

namespace {

// The values are the table's section indexes, so their order is the order on screen. A new section
// also needs a higher numberOfSections and its own case in the row count, header and cell methods.
enum Section { kMyPhone = 0, kSmartDial = 1, kRoaming = 2, kRules = 3, kExcluded = 4 };

// Tests the end of the untranslated name, with case: "Beijing Call Back" matches, "Call Back 2"
// does not. A null rule or one without a name does not match.
bool isCallBackRule(const std::shared_ptr<RuleModel>& rule) {
    return rule && rule->name && rule->name->ends_with("Call Back");
}

// An unset code and an empty one both count as having none.
bool hasAreaCode(const SmartDailerSettingModel& settings) {
    auto code = settings.residentAreaCode();
    return code && !code->empty();
}

}  // namespace

SmartDailViewController::~SmartDailViewController() {
    // A token of 0 means viewDidLoad never registered the observer, so there is nothing to remove.
    if (carrierObserver_) platform::NotificationCenter::defaultCenter().removeObserverToken(carrierObserver_);
    // The check keeps a page that was never shown from asking for its view while it is being
    // destroyed.
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
}

void SmartDailViewController::viewDidLoad() {
    // The callbacks below capture this weak pointer. The page holds the frame and its button, so a
    // strong capture would form a cycle and the page would never be freed.
    std::weak_ptr<SmartDailViewController> weak = std::static_pointer_cast<SmartDailViewController>(shared_from_this());
    AssistantRows::addPageFrame(*this, platform::L("Dialing assistant"), [weak] {
        if (auto self = weak.lock()) self->gotoBack();
    });

    dailerTableView_ = std::make_shared<platform::TableView>(
        platform::Rect{0, headerBarHeight(), screenWidth(), applicationFrameHeight() - 50},
        platform::TableViewStyle::Grouped);
    dailerTableView_->setBackgroundView(nullptr);
    dailerTableView_->setSectionHeaderHeight(kSectionHeaderHeight);
    WithSkin::setSkinStyleWithHostForStyle(*dailerTableView_, SkinHost(view()),
                                           std::string("defaultUITableView_style"));
    auto self = weak.lock();
    dailerTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    dailerTableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(dailerTableView_);

    settingModel_ = SmartDailerSettingModel::settings();

    // The flag stays set until the alert is answered with 1, so this can come up on each new
    // opening of the page.
    if (UserDefaultsCatalogue::read(UserDefaultsCatalogue::kIsSimChanged)) {
        DefaultUIAlertViewHandler::showAlertViewWithBlocks(
            std::nullopt,
            platform::L("Zuvi detects you changing the SIM card. Please reset the IP dialing information."),
            [weak] {
                if (auto page = weak.lock()) page->alertViewClickedButtonAtIndex(1);
            },
            [weak] {
                if (auto page = weak.lock()) page->alertViewClickedButtonAtIndex(0);
            });
    }

    // The fetched list still holds all the rules; the call-back rule has to be taken out before
    // the table shows them.
    IPRuleArray_ = settingModel_->smartDialProfileRulesBySim();
    RemoveRuleFromIPRuleArray();
    carrierObserver_ = platform::NotificationCenter::defaultCenter().addObserver(this, N_CARRIER_CHANGED, nullptr,
                                                                                 [weak](const platform::Notification&) {
                                                                                     if (auto page = weak.lock())
                                                                                         page->reloadTableView();
                                                                                 });
}

void SmartDailViewController::viewWillAppear(bool) {
    // Back from the first set-up page without an area code: suggestions stay off.
    if (!hasAreaCode(*settingModel_)) settingModel_->setSmartDialAdviceEnabled(false);
    // Reloads after the correction above, so the switches and the number of rows match the stored
    // setting.
    dailerTableView_->reloadData();
}

// Runs on a carrier change: the rules belong to the SIM's profile, so they are fetched again and
// filtered again before the table is redrawn.
void SmartDailViewController::reloadTableView() {
    IPRuleArray_ = settingModel_->smartDialProfileRulesBySim();
    RemoveRuleFromIPRuleArray();
    if (dailerTableView_) dailerTableView_->reloadData();
}

// Moves the first call-back rule out of the list and remembers it. For example, A, B Call Back, C,
// D Call Back leaves A, C, D Call Back on show, with B Call Back set aside. Run it once per
// fetched list: a second run would take D Call Back away too.
void SmartDailViewController::RemoveRuleFromIPRuleArray() {
    auto rules = IPRuleArray_;
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        if (isCallBackRule(*it)) {
            ruleBeingRemovedFromDisplay_ = *it;
            rules.erase(it);
            // Stops at the first match; erase has also made the iterator invalid, so the loop
            // could not go on with it.
            break;
        }
    }
    IPRuleArray_ = std::move(rules);
}

// Copies a shown call-back rule's state to the one set aside. In the example above, switching D
// Call Back on also writes true under B Call Back's key, while the keys of A and C match no
// call-back rule and change nothing.
void SmartDailViewController::moreSettingsForIPRulesWithRuleKeyIsOn(const std::string& key, bool on) {
    for (const auto& rule : IPRuleArray_) {
        if (isCallBackRule(rule) && rule->key && *rule->key == key) {
            if (ruleBeingRemovedFromDisplay_ && ruleBeingRemovedFromDisplay_->key)
                UserDefaultsCatalogue::write(UserDefaultsCatalogue::kDialRuleEnabled,
                                             *ruleBeingRemovedFromDisplay_->key, on);
            return;
        }
    }
}

void SmartDailViewController::loadInitView() {
    // The set-up page is for Chinese SIMs only; with another SIM the call does nothing, and
    // callers are not told.
    if (!SmartDailerSettingModel::isChinaSim()) return;
    if (auto navigation = navigationController())
        navigation->pushViewController(std::make_shared<InitSmartSettingViewController>(), true);
}

void SmartDailViewController::alertViewClickedButtonAtIndex(int index) {
    if (index != 1) return;  // "Cancel" keeps the flag: the alert comes again next time
    loadInitView();
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kIsSimChanged, false);
}

void SmartDailViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

// Three fixed keys go to the settings model; any other non-empty key is taken as a rule's key. A
// rule without a key has an empty one in its cell, and its switch stores nothing.
void SmartDailViewController::changeSwitchWithKey(bool on, const std::string& key) {
    if (key == "the_roaming_cell") {
        settingModel_->setRoaming(on);
        dailerTableView_->reloadData();
    } else if (key == "suggestions") {
        // The set-up page is pushed to get the missing area code, while the setting is stored as
        // on straight away; viewWillAppear turns it off again if the user returns without a code.
        if (on && !hasAreaCode(*settingModel_)) loadInitView();
        settingModel_->setSmartDialAdviceEnabled(on);
        // The roaming, rule and excluded sections appear or vanish with this setting, so the whole
        // table is reloaded.
        dailerTableView_->reloadData();
    } else if (key == "dial") {
        // No reload here: no other row or header depends on this value.
        settingModel_->setAutoDialEnabled(on);
    } else if (!key.empty()) {
        UserDefaultsCatalogue::write(UserDefaultsCatalogue::kDialRuleEnabled, key, on);
        moreSettingsForIPRulesWithRuleKeyIsOn(key, on);
    }
}

bool SmartDailViewController::suggestionsOn() const {
    return SmartDailerSettingModel::settings()->isSmartDialAdviceEnabled();
}

bool SmartDailViewController::implements(platform::TableOptional option) const {
    using O = platform::TableOptional;
    // Lists the optional table methods this page answers; one that is added to the class has to be
    // added here as well.
    return option == O::NumberOfSections || option == O::HeightForHeaderInSection ||
           option == O::ViewForHeaderInSection || option == O::DidSelectRow;
}

// With a Chinese SIM, suggestions on and three shown rules the sections have 1, 2, 1, 3 and 1
// rows; with suggestions off 1, 2, 0, 0 and 0; with another SIM only the first row is left.
int SmartDailViewController::numberOfRowsInSection(platform::TableView&, int section) {
    const bool china = SmartDailerSettingModel::isChinaSim();
    switch (section) {
    case kMyPhone: return 1;
    case kSmartDial: return china ? 2 : 0;
    case kRoaming: return china && suggestionsOn() ? 1 : 0;
    case kRules: return china && suggestionsOn() ? static_cast<int>(IPRuleArray_.size()) : 0;
    case kExcluded: return china && suggestionsOn() ? 1 : 0;
    default: return 0;
    }
}

// Follows the same conditions as the row counts, so a section without rows gets an empty title;
// the two must be changed together. The header height stays the same even for an empty title.
std::string SmartDailViewController::headerText(int section) const {
    const bool china = SmartDailerSettingModel::isChinaSim();
    switch (section) {
    case kMyPhone: return platform::L("My phone");
    case kSmartDial: return china ? platform::L("Smart dial setting") : "";
    case kRoaming: return china && suggestionsOn() ? platform::L("Roaming status setting") : "";
    case kRules: return china && suggestionsOn() && !IPRuleArray_.empty() ? platform::L("IP dialing rules") : "";
    case kExcluded: return china && suggestionsOn() ? platform::L("Manage excluded members") : "";
    default: return "";
    }
}

std::shared_ptr<platform::View> SmartDailViewController::viewForHeaderInSection(platform::TableView&, int section) {
    return AssistantRows::sectionHeader(headerText(section));
}

std::shared_ptr<platform::TableViewCell> SmartDailViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                        platform::IndexPath ip) {
    using Style = platform::TableViewCellStyle;
    const int position = ZVCreateCell::cellPositionOfIndexPath(table, ip);
    std::weak_ptr<SettingCellDelegate> observer = std::static_pointer_cast<SmartDailViewController>(shared_from_this());
    // Builds a fresh cell on each call, with no reuse identifier, so no state carries over from
    // another row. The key set here is what changeSwitchWithKey later receives.
    auto switchCell = [&](Style style, const std::string& key, const std::string& main,
                          const std::optional<std::string>& detail, bool on, bool enabled) {
        auto cell = SettingCellView::initWithStyleReuseIdentifierWithCellTypeCellPosition(
            style, std::nullopt, SettingCellView::kSwitch, position);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setCellKey(key);
        cell->setDelegate(observer);
        cell->textLabel()->setFont(platform::Font::systemFont(16));
        cell->textLabel()->setText(main);
        // The roaming row passes no detail text and uses the default style, so both the text and
        // the label are checked.
        if (detail && cell->detailTextLabel()) cell->detailTextLabel()->setText(*detail);
        cell->rightSwitch()->setOn(on);
        cell->rightSwitch()->setEnabled(enabled);
        AssistantRows::colourTexts(cell->textLabel().get(), cell->detailTextLabel().get());
        return cell;
    };
    // Builds a row that opens another page. A detailSize of 0 leaves the detail label's font as it
    // is.
    auto linkCell = [&](const std::string& main, const std::string& detail, double detailSize) {
        auto cell = FennickTableViewCell::initWithStyleCellPosition(Style::Subtitle, std::nullopt, position);
        cell->textLabel()->setFont(platform::Font::systemFont(16));
        cell->textLabel()->setText(main);
        cell->detailTextLabel()->setText(detail);
        if (detailSize > 0) cell->detailTextLabel()->setFont(platform::Font::systemFont(detailSize));
        cell->setAccessoryView(AssistantRows::disclosureButton());
        AssistantRows::colourTexts(cell->textLabel().get(), cell->detailTextLabel().get());
        return std::shared_ptr<platform::TableViewCell>(cell);
    };

    const bool anyRule = !IPRuleArray_.empty();
    switch (ip.section) {
    case kMyPhone: return linkCell(platform::L("My phone"), platform::L("Input country and carrier"), 12);
    case kSmartDial: {
        // Without a shown rule there is nothing to suggest, so both switches appear off and the
        // first is disabled; the stored settings stay untouched. The second can be used only while
        // the first shows on.
        const bool on = suggestionsOn() && anyRule;
        if (ip.row == 0)
            return switchCell(
                Style::Subtitle, "suggestions", platform::L("Autodialing suggestions"),
                platform::L("Show applied IP dialing rules and suggestions to assist dialing when roaming"), on,
                anyRule);
        return switchCell(Style::Subtitle, "dial", platform::L("Auto apply suggestion"),
                          platform::L("Only one IP rule, direct call"), on && settingModel_->isAutoDialEnabled(), on);
    }
    case kRoaming:
        return switchCell(Style::Default, "the_roaming_cell", platform::L("roaming_status_cell_title"), std::nullopt,
                          settingModel_->isRoaming(), true);
    case kRules: {
        // A row outside the current list falls through to the plain cell at the end instead of
        // reading past the array.
        if (ip.row < 0 || static_cast<size_t>(ip.row) >= IPRuleArray_.size()) break;
        const auto& rule = IPRuleArray_[ip.row];
        const std::string key = rule->key.value_or("");
        const bool on = UserDefaultsCatalogue::read(UserDefaultsCatalogue::kDialRuleEnabled, key, rule->isEnable);
        auto cell = switchCell(Style::Subtitle, key, platform::L(rule->name.value_or("")),
                               platform::L(rule->description.value_or("")), on, true);
        // The hidden call-back rule takes the state shown.
        if (isCallBackRule(rule)) moreSettingsForIPRulesWithRuleKeyIsOn(key, on);
        return cell;
    }
    case kExcluded: return linkCell(platform::L("Excluded contacts"), "", 0);
    default: break;
    }
    // The method must return a cell in every case, so unknown sections and rows get an empty one.
    return FennickTableViewCell::initWithStyleCellPosition(Style::Default, std::nullopt, position);
}

void SmartDailViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // Comes before the navigation check, so the highlight is cleared even when no page can be
    // opened.
    table.deselectRowAtIndexPath(ip, true);
    auto navigation = navigationController();
    if (!navigation) return;
    // Only the two link sections react to a tap; the rows between them work through their
    // switches.
    if (ip.section == kMyPhone) {
        navigation->pushViewController(std::make_shared<LocalPhoneInfoViewController>(), true);
    } else if (ip.section == kExcluded) {
        auto page = std::make_shared<ExcludedListForSmartDialViewController>();
        page->setHeaderTitle(platform::L("Excluded contacts"));
        navigation->pushViewController(page, true);
    }
}
