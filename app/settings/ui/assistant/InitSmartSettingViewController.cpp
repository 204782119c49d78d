/*
 * Builds a header with a Done button, a note sized to its text and, below it, a grouped table. Row
 * 1 holds the text field, which is kept in areaCodeField_ so that gotoSave can read it later.
 * Typing comes in through textChangedWithKey and only changes whether Done is visible; the
 * settings model is written in gotoSave alone.
 */
#include "app/settings/ui/assistant/InitSmartSettingViewController.h"

#include "app/settings/ui/assistant/AssistantRows.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/CustomTextField.h"
#include "app/uikit/controls/HeaderBar.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "app/uikit/rows/ZVCreateCell.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasurer.h"

InitSmartSettingViewController::~InitSmartSettingViewController() {
    // A page that was never loaded has no view whose skin entries need removing.
    if (isViewLoaded()) SkinHandler::removeRecursively(SkinHost(view()));
}

void InitSmartSettingViewController::viewDidLoad() {
    settingModel_ = SmartDailerSettingModel::settings();
    auto self = std::static_pointer_cast<InitSmartSettingViewController>(shared_from_this());
    // The page owns finishButton_, and the button owns its action. If that action captured self
    // strongly, the page would never be freed.
    std::weak_ptr<InitSmartSettingViewController> weak = self;
    auto frame = AssistantRows::addPageFrame(
        *this, platform::L("Dialing assistant"),
        [weak] {
            if (auto page = weak.lock()) page->gotoBack();
        },
        "InitSmartSettingViewController_headerTitle_color");

    finishButton_ = PageHeader::button(
        SkinHost(view()), {.frame = {screenWidth() - 50, 0, 50, 45}, .title = platform::L("Done"), .action = [weak] {
                               if (auto page = weak.lock()) page->gotoSave();
                           }});
    const auto stored = settingModel_->residentAreaCode();
    // With a code already stored, Done is there from the start; with none, or an empty one, it
    // waits for typing.
    finishButton_->setHidden(!stored || stored->empty());
    frame.header->addSubview(finishButton_);

    const std::string note = platform::L("init_smart_setting_note");
    const auto font = platform::Font::systemFont(14);
    // Measured with the label's own font and width, so that the height follows the translated
    // text. A measured height of 34 gives a label 50 high.
    const double height = platform::TextMeasurer::shared().sizeOfText(note, font, screenWidth() - 20).height;
    noteLabel_ = std::make_shared<platform::Label>(
        platform::Rect{10, headerBarTopOffset() + 50, screenWidth() - 20, height + 16});
    noteLabel_->setFont(font);
    noteLabel_->setTextColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
        std::string("settings_section_header_text_color")));
    noteLabel_->setTextAlignment(platform::TextAlignment::Left);
    noteLabel_->setNumberOfLines(0);
    noteLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
    noteLabel_->setBackgroundColor(platform::Color::clearColor());
    noteLabel_->setText(note);
    view()->addSubview(noteLabel_);

    // The table starts where the note ends and takes the rest of the frame: with a top of 150 and
    // a frame height of 460 it is 310 high.
    const double top = noteLabel_->frame().maxY();
    localTableView_ = std::make_shared<platform::TableView>(
        platform::Rect{0, top, screenWidth(), applicationFrameHeight() - top}, platform::TableViewStyle::Grouped);
    localTableView_->setBackgroundView(nullptr);
    localTableView_->setBackgroundColor(platform::Color::clearColor());
    localTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    localTableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    view()->addSubview(localTableView_);
}

// Fills the rows again from the models each time the page appears, so a country or code changed
// elsewhere in the meantime is shown.
void InitSmartSettingViewController::viewWillAppear(bool) { localTableView_->reloadData(); }

void InitSmartSettingViewController::gotoSave() {
    // There is no field until the table has asked for row 1, and so nothing to save.
    if (!areaCodeField_) return;
    const std::string text = areaCodeField_->text();
    // Counts UTF-16 units, not bytes: a character of three UTF-8 bytes can count as 1. An empty or
    // overlong text leaves the page open and the stored code as it was.
    const size_t length = platform::text::utf16Length(text);
    if (length < 1 || length > SettingCellView::kMaxNumberLength) return;
    settingModel_->setResidentAreaCode(text);
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void InitSmartSettingViewController::gotoBack() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void InitSmartSettingViewController::textChangedWithKey(const std::string& text, const std::string&) {
    // Agrees with gotoSave, which refuses an empty text. The key can be ignored because the page
    // has a single editable row. The button may be null, as viewDidUnload releases it.
    if (finishButton_) finishButton_->setHidden(text.empty());
}

void InitSmartSettingViewController::scrollViewDidScroll(platform::ScrollView&) {
    platform::NotificationCenter::defaultCenter().post(N_HIDE_KEYBOARD_TEXTFIELD);
}

bool InitSmartSettingViewController::implements(platform::TableOptional option) const {
    return option == platform::TableOptional::DidSelectRow;
}

int InitSmartSettingViewController::numberOfRowsInSection(platform::TableView&, int) {
    return SmartDailerSettingModel::isChinaSim() ? 2 : 3;
}

std::shared_ptr<platform::TableViewCell> InitSmartSettingViewController::cellForRowAtIndexPath(
    platform::TableView& table, platform::IndexPath ip) {
    using Style = platform::TableViewCellStyle;
    const int position = ZVCreateCell::cellPositionOfIndexPath(table, ip);
    std::shared_ptr<SettingCellView> cell;
    if (ip.row == 0) {
        // No reuse identifier is passed here or for the other rows; each request makes its own
        // cell.
        cell = SettingCellView::initWithStyleReuseIdentifierWithCellTypeCellPosition(Style::Subtitle, std::nullopt, 0,
                                                                                     position);
        cell->textLabel()->setText(platform::L("Country or region"));
        cell->detailTextLabel()->setFont(platform::Font::systemFont(16));
        cell->detailTextLabel()->setText(PhoneNumber::sharedInstance()->getAreaCountryInfo());
    } else if (ip.row == 1) {
        cell = SettingCellView::initWithStyleReuseIdentifierWithCellTypeCellPosition(
            Style::Default, std::nullopt, SettingCellView::kNumberField, position);
        cell->textLabel()->setText(platform::L("Area code"));
        auto field = cell->rightTextField();
        field->setText(settingModel_->residentAreaCode().value_or(""));
        field->setPlaceholder(platform::L("/"));
        field->setPlaceholderColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(
            std::string("defaultCellMainText_color")));
        // Makes typing in this row reach textChangedWithKey.
        cell->setDelegate(std::static_pointer_cast<InitSmartSettingViewController>(shared_from_this()));
        // A rebuilt row brings a new field, so the pointer is replaced every time; with an old one
        // gotoSave would read text that is no longer on screen.
        areaCodeField_ = field;
    } else {
        cell = SettingCellView::initWithStyleReuseIdentifierWithCellTypeCellPosition(Style::Default, std::nullopt, 0,
                                                                                     position);
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(platform::Font::systemFont(16));
    return cell;
}

void InitSmartSettingViewController::didSelectRowAtIndexPath(platform::TableView& table, platform::IndexPath ip) {
    // The rows open nothing, so a tap is just cleared.
    table.deselectRowAtIndexPath(ip, true);
}
