/*
 * Shows two or three rows from the settings model and writes each change straight back, with no
 * separate save step. A chosen country returns through the RegisterProtocolDelegate methods and a
 * chosen carrier through a block; both end in setSimInfoWithCountryCodeCarrier, which updates the
 * model and reloads the table. The area code takes its own path through textDidEndEditingWithKey.
 * carrier_ is a copy for display, refreshed from the model while the rows are counted.
 */
#include "app/settings/ui/assistant/LocalPhoneInfoViewController.h"

#include "app/settings/ui/assistant/AssistantRows.h"
#include "app/settings/ui/assistant/FeatureGuideSelectCarrierViewController.h"
#include "app/settings/ui/assistant/SelectCountryViewController.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/CustomTextField.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tallis/number/FormatPhoneNumber.h"

namespace {
// The values are the table's row indexes. The carrier comes last, so it can drop out for a SIM
// that isn't Chinese without moving the other two.
enum Row { kCountryRow = 0, kAreaCodeRow = 1, kCarrierRow = 2 };
}

LocalPhoneInfoViewController::~LocalPhoneInfoViewController() {
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
}

void LocalPhoneInfoViewController::viewDidLoad() {
    auto self = std::static_pointer_cast<LocalPhoneInfoViewController>(shared_from_this());
    std::weak_ptr<LocalPhoneInfoViewController> weak = self;
    AssistantRows::addPageFrame(*this, platform::L("My phone"), [weak] {
        if (auto page = weak.lock()) page->gotoBack();
    });
    localTableView_ = std::make_shared<platform::TableView>(
        platform::Rect{0, headerBarHeight(), screenWidth(), applicationFrameHeight() - 50},
        platform::TableViewStyle::Grouped);
    localTableView_->setBackgroundView(nullptr);
    WithSkin::setSkinStyleWithHostForStyle(*localTableView_, SkinHost(view()), std::string("defaultUITableView_style"));
    localTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    localTableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(localTableView_);
    // The row callbacks use the model without a null check, so it has to be in place before the
    // table asks for rows, as it is by the reload in viewWillAppear.
    settingModel_ = SmartDailerSettingModel::settings();
}

void LocalPhoneInfoViewController::viewWillAppear(bool) { reloadData(); }

void LocalPhoneInfoViewController::reloadData() {
    // The check allows a call before the view has loaded, when there is no table yet.
    if (localTableView_) localTableView_->reloadData();
}

void LocalPhoneInfoViewController::gotoBack() {
    // An area code being edited is stored first.
    platform::NotificationCenter::defaultCenter().post(N_HIDE_KEYBOARD_TEXTFIELD);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void LocalPhoneInfoViewController::scrollViewDidScroll(platform::ScrollView&) {
    // The same notification as in gotoBack, so scrolling also ends the editing and gets the code
    // stored.
    platform::NotificationCenter::defaultCenter().post(N_HIDE_KEYBOARD_TEXTFIELD);
}

void LocalPhoneInfoViewController::textDidEndEditingWithKey(const std::string& text, const std::string&) {
    // Length and equality are judged on the converted text, since that is the form stored. An
    // overlong code is dropped and the old one stays. An empty one is accepted, which lets the
    // user clear the code.
    const std::string code = tallis::FormatPhoneNumber::digitNumber(text);
    if (platform::text::utf16Length(code) > SettingCellView::kMaxNumberLength) return;
    const auto stored = settingModel_->residentAreaCode();
    // Avoids a needless write. With nothing stored, an empty code still counts as a change,
    // because an absent value isn't the same as an empty string.
    if (stored && *stored == code) return;
    settingModel_->setResidentAreaCode(code);
}

void LocalPhoneInfoViewController::selectCountryWithCountryNameCountryCode(const std::string&,
                                                                           const std::string& code) {
    // The empty carrier selects the country branch.
    setSimInfoWithCountryCodeCarrier(code, "");
}

void LocalPhoneInfoViewController::selectCountryWithCountryNameCountryCodeCarrier(const std::string&,
                                                                                  const std::string& code,
                                                                                  const std::string& carrier) {
    carrier_ = carrier;
    setSimInfoWithCountryCodeCarrier(code, carrier);
}

// Stores one of the two, and a carrier takes precedence. Code "86" with a carrier stores just the
// carrier, as does an empty code with a carrier; "44" with an empty carrier stores the country
// code.
void LocalPhoneInfoViewController::setSimInfoWithCountryCodeCarrier(const std::string& code,
                                                                    const std::string& carrier) {
    if (!carrier.empty())
        settingModel_->setCurrentChinaCarrier(carrier);
    else
        settingModel_->setSimMncWithNonHeadingPlusCountryCode(code);
    // The change may alter whether the SIM counts as Chinese, and so the number of rows; the whole
    // table is therefore reloaded, not a single row.
    reloadData();
}

bool LocalPhoneInfoViewController::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::DidSelectRow;
}

int LocalPhoneInfoViewController::numberOfRowsInSection(platform::TableView&, int) {
    if (!SmartDailerSettingModel::isChinaSim()) return 2;
    // Refreshed here because the table needs the row count before it builds the carrier cell,
    // which reads carrier_. For other SIMs the old value stays, but no row shows it.
    carrier_ = settingModel_->currentChinaCarrier();
    return 3;
}

std::shared_ptr<platform::TableViewCell> LocalPhoneInfoViewController::cellForRowAtIndexPath(platform::TableView& table,
                                                                                             platform::IndexPath ip) {
    using Style = platform::TableViewCellStyle;
    const int position = ZVCreateCell::cellPositionOfIndexPath(table, ip);
    std::shared_ptr<SettingCellView> cell;
    if (ip.row == kAreaCodeRow) {
        cell = SettingCellView::initWithStyleReuseIdentifierWithCellTypeCellPosition(
            Style::Default, std::nullopt, SettingCellView::kNumberField, position);
        cell->setCellKey(kAreaCodeKey);
        cell->textLabel()->setText(platform::L("Area code"));
        auto& resources = ZVDialerResourceManager::sharedManager();
        auto field = cell->rightTextField();
        // Comes from the model, so a text that was refused for its length gives way to the stored
        // code at the next reload.
        field->setText(settingModel_->residentAreaCode().value_or(""));
        field->setPlaceholder(platform::L("/"));
        field->setPlaceholderColor(resources.getUIColorFromNumberString(std::string("defaultCellMainText_color")));
        field->setTextColor(resources.getUIColorFromNumberString(std::string("generalSettingCell_MainText_color")));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        // Without this the end of editing would not reach the page, and the code would not be
        // stored.
        cell->setDelegate(std::static_pointer_cast<LocalPhoneInfoViewController>(shared_from_this()));
    } else {
        cell = SettingCellView::initWithStyleReuseIdentifierWithCellTypeCellPosition(Style::Subtitle, std::nullopt, 0,
                                                                                     position);
        if (ip.row == kCountryRow) {
            cell->textLabel()->setText(platform::L("Country or region"));
            cell->detailTextLabel()->setText(PhoneNumber::sharedInstance()->getAreaCountryInfo());
        } else {
            cell->textLabel()->setText(platform::L("Carrier"));
            // The carrier's name doubles as its localisation key: the row shows the translation
            // while the model keeps the name itself. With no carrier the detail text is left
            // unset.
            if (!carrier_.empty()) cell->detailTextLabel()->setText(platform::L(carrier_));
        }
        cell->setAccessoryView(AssistantRows::disclosureButton());
    }
    cell->textLabel()->setFont(platform::Font::systemFont(16));
    AssistantRows::colourTexts(cell->textLabel().get(), cell->detailTextLabel().get());
    return cell;
}

void LocalPhoneInfoViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    table.deselectRowAtIndexPath(ip, true);
    // Ends any editing before another page opens, so that a typed code isn't left unstored. The
    // area code row is left out, as a tap there shouldn't end its own editing.
    if (ip.row != kAreaCodeRow) platform::NotificationCenter::defaultCenter().post(N_HIDE_KEYBOARD_TEXTFIELD);
    auto navigation = navigationController();
    if (!navigation) return;
    auto self = std::static_pointer_cast<LocalPhoneInfoViewController>(shared_from_this());
    if (ip.row == kCountryRow) {
        auto page = std::make_shared<SelectCountryViewController>();
        page->setDelegate(std::weak_ptr<RegisterProtocolDelegate>(self));
        // Must be set before the push, because the page's loadView reads it to choose between the
        // short list and the full table.
        page->setLoadSimSettingData(true);
        navigation->pushViewController(page, true);
    } else if (ip.row == kCarrierRow) {
        auto page = std::make_shared<FeatureGuideSelectCarrierViewController>();
        std::weak_ptr<LocalPhoneInfoViewController> weak = self;
        page->setSelectRowBlock([weak](const std::string& carrier) {
            auto me = weak.lock();
            if (!me) return;
            me->carrier_ = carrier;
            // The code can be empty, since it is ignored when a carrier is given.
            me->setSimInfoWithCountryCodeCarrier("", carrier);
        });
        navigation->pushViewController(page, true);
    }
}
