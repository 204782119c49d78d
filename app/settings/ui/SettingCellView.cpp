#include "app/settings/ui/SettingCellView.h"

#include <algorithm>

#include "app/uikit/controls/CustomTextField.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/base/Utf.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

using platform::Font;
using platform::Rect;

namespace {

std::string trimmed(const std::string& text) {
    const char* space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::shared_ptr<platform::Label> makeLabel(const Rect& frame, double pointSize, const char* colorName) {
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(Font::systemFont(pointSize));
    label->setTextColor(ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(colorName));
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setBackgroundColor(platform::Color::clearColor());
    return label;
}

}  // namespace

SettingCellView::~SettingCellView() {
    if (hideObserver_) platform::NotificationCenter::defaultCenter().removeObserverToken(hideObserver_);
}

std::shared_ptr<SettingCellView> SettingCellView::initWithStyleReuseIdentifierWithCellTypeCellPosition(
    platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier, int cellType, int position) {
    auto cell = FennickTableViewCell::makeGrouped<SettingCellView>(style, reuseIdentifier, position);
    cell->initWithCellType(style, cellType, position);
    return cell;
}

std::shared_ptr<SettingCellView> SettingCellView::initWithStyleReuseIdentifierWithCellType(
    platform::TableViewCellStyle style, const std::optional<std::string>& reuseIdentifier, int cellType) {
    return initWithStyleReuseIdentifierWithCellTypeCellPosition(style, reuseIdentifier, cellType, kCellPositionSingle);
}

void SettingCellView::initWithCellType(platform::TableViewCellStyle style, int cellType, int position) {
    setCellPosition(position);
    auto& resources = ZVDialerResourceManager::sharedManager();
    std::weak_ptr<SettingCellView> weak = std::static_pointer_cast<SettingCellView>(shared_from_this());
    const double sw = screenWidth();
    const double cellWidth = bounds().size.width, cellHeight = bounds().size.height;
    double labelWidth = sw - 40;

    switch (cellType) {
    case kSwitch: {
        rightSwitch_ = std::make_shared<platform::Switch>();
        rightSwitch_->addAction(
            [weak](platform::Control& c, const platform::Event*) {
                if (auto self = weak.lock()) self->setSwitch(static_cast<platform::Switch&>(c));
            },
            platform::ControlEvents::TouchUpInside);
        setAccessoryView(rightSwitch_);
        labelWidth = sw - 40 - rightSwitch_->frame().size.width;
        break;
    }
    case kNumberField: {
        rightTextField_ = std::make_shared<CustomTextField>(Rect{20, 0, sw - 40, cellHeight});
        rightTextField_->setNeedFilterCharacters(true);
        rightTextField_->setTextAlignment(platform::TextAlignment::Right);
        rightTextField_->setBackgroundColor(platform::Color::clearColor());
        rightTextField_->setBorderStyle(platform::TextFieldBorderStyle::None);
        rightTextField_->setDelegate(std::static_pointer_cast<SettingCellView>(shared_from_this()));
        rightTextField_->setKeyboardType(platform::KeyboardType::NumberPad);
        rightTextField_->setTextColor(resources.getUIColorFromNumberString("defaultCellMainText_color"));
        addSubview(rightTextField_);
        hideObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
            this, N_HIDE_KEYBOARD_TEXTFIELD, nullptr, [weak](const platform::Notification&) {
                if (auto self = weak.lock()) self->hideKeyBoard();
            });
        labelWidth = 100;
        break;
    }
    case kOperationButton: {
        operationButton_ = std::make_shared<ZVUIButton>(Rect{cellWidth - 50, 0, 40, 44});
        operationButton_->setBackgroundImage(resources.getImageByName("smartEyeSetting_delete_normal@2x.png"),
                                             platform::ControlState::Normal);
        operationButton_->setBackgroundImage(resources.getImageByName("smartEyeSetting_delete_hg@2x.png"),
                                             platform::ControlState::Highlighted);
        operationButton_->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) self->touchOperationButton();
            },
            platform::ControlEvents::TouchUpInside);
        addSubview(operationButton_);
        labelWidth = sw - 40 - 60;
        break;
    }
    case kCheckButton: {
        checkButton_ = std::make_shared<ZVUIButton>(Rect{cellWidth - 87.5, 12.5, 25, 25});
        checkButton_->setBackgroundImage(resources.getImageInDefaultPackageByName("login_uncheck@2x.png"),
                                         platform::ControlState::Normal);
        checkButton_->setBackgroundImage(resources.getImageInDefaultPackageByName("login_checked@2x.png"),
                                         platform::ControlState::Selected);
        checkButton_->addAction(
            [weak](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) self->touchCheckButton();
            },
            platform::ControlEvents::TouchUpInside);
        checkButton_->setTag(kCheckButtonTag);
        addSubview(checkButton_);
        labelWidth = sw - 40 - 90;
        break;
    }
    default: break;
    }

    const double x = systemMajorVersion() >= 7 ? 15 : 20;
    if (style == platform::TableViewCellStyle::Subtitle) {
        textLabel_ = makeLabel({x, 0, labelWidth, 30}, 16, "defaultCellMainText_color");
        detailTextLabel_ = makeLabel({x, 23, labelWidth, 20}, 11, "defaultTextGray_color");
        addSubview(textLabel_);
        addSubview(detailTextLabel_);
    } else {
        textLabel_ = makeLabel({x, 0, labelWidth, cellHeight}, 16, "defaultCellMainText_color");
        addSubview(textLabel_);
    }
}

void SettingCellView::layoutSubviews() {
    FennickTableViewCell::layoutSubviews();
    if (!rightTextField_) return;
    const Rect row = bounds();
    const double left = textLabel_ ? textLabel_->frame().maxX() + 5 : 20;
    rightTextField_->setFrame({left, 0, std::max(0.0, row.size.width - 20 - left), row.size.height});
}

void SettingCellView::setSwitch(platform::Switch& sw) {
    if (auto d = delegate()) d->changeSwitchWithKey(sw.isOn(), cellKey_);
}

void SettingCellView::textFieldDidBeginEditing(platform::TextField&) {
    if (!cellKey_.empty() && cellKey_ == "network")
        platform::NotificationCenter::defaultCenter().post(N_SHOW_KEYBOARD_TEXTFIELD);
}

bool SettingCellView::textFieldShouldChangeCharactersInRange(platform::TextField& field, platform::text::Range range,
                                                             const std::string& replacement) {
    namespace text = platform::text;
    const std::string& current = field.text();
    const size_t length = text::utf16Length(current);
    const size_t start = std::min(range.location, length);
    const size_t end = std::min(start + range.length, length);
    const std::string changed = text::substringTo(current, start) + replacement + text::substringFrom(current, end);
    if (text::utf16Length(changed) > kMaxNumberLength) {
        field.setText(text::substringTo(changed, kMaxNumberLength));
        return false;
    }
    if (auto d = delegate()) d->textChangedWithKey(changed, cellKey_);
    return true;
}

void SettingCellView::textFieldDidEndEditing(platform::TextField& field) {
    if (auto d = delegate()) d->textDidEndEditingWithKey(trimmed(field.text()), cellKey_);
    if (field.isEditing()) field.resignFirstResponder();
}

void SettingCellView::hideKeyBoard() {
    if (rightTextField_ && rightTextField_->isEditing()) rightTextField_->resignFirstResponder();
}

void SettingCellView::touchOperationButton() {
    if (auto d = delegate()) d->touchOperationButton(cellKey_);
}

void SettingCellView::touchCheckButton() {
    if (!checkButton_) return;
    checkButton_->setSelected(!checkButton_->isSelected());
    if (auto d = delegate()) d->touchCheckButtonWithKey(checkButton_->isSelected(), cellKey_);
}

void SettingCellView::setCheckedForCheckButtonTypeCell(bool checked) {
    if (checkButton_) checkButton_->setSelected(checked);
}

bool SettingCellView::isChecked() const { return checkButton_ && checkButton_->isSelected(); }
