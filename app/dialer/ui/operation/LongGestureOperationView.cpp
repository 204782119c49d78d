/*
 * Builds the strip of command buttons for one pressed row and runs what is tapped.
 * loadOperationForData turns the row's data into a target, picks the command types by list type,
 * contact and calls, and adds a button for each command the creator returns. A tap executes its
 * command, or, for More, builds the remaining commands and offers them in an action sheet.
 * willExecuteCommand blocks a second command while one runs; didExecuteCommand lifts the block,
 * closes the mode and writes the usage record. The supported type and root must be set before
 * loading, because commands are chosen and wired there.
 */
#include "app/dialer/ui/operation/LongGestureOperationView.h"

#include <map>

#include "app/dialer/ui/operation/CommandDataHelper.h"
#include "app/dialer/ui/operation/LongGestureStatusChangeDelegate.h"
#include "app/dialer/ui/operation/OperationCommandCreator.h"
#include "app/dialer/ui/operation/RemoveCallsCommand.h"
#include "app/contacts/Favorites.h"
#include "app/foundation/analytics/ZVAnalyticManager.h"
#include "app/foundation/usage/DialerUsageRecord.h"
#include "app/uikit/FunctionUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"

namespace {

using Dict = platform::Value::Dictionary;
using T = OperationCommandCreator::Type;

// A missing entry or field, or a value that is not a string, gives an empty text, so an incomplete
// table never stops the strip from being built.
std::string entryText(const std::string& className, const std::string& key) {
    const auto& table = LongGestureOperationView::presentationTable();
    auto entry = table.find(className);
    if (entry == table.end() || !entry->second.isDictionary()) return std::string();
    const auto& fields = entry->second.dictionaryValue();
    auto field = fields.find(key);
    return field != fields.end() && field->second.isString() ? field->second.stringValue() : std::string();
}

std::string styleText(const Dict& dict, const std::string& key) {
    return ZVDialerResourceManager::styleString(dict, key).value_or("");
}

platform::Color colorOf(const std::string& text) {
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(text);
}

// Asks by person id and phone number together; an empty result counts as no calls.
bool hasCalls(const OperationTarget& data) {
    return RemoveCallsCommand::getTheFirstANDLastCallTimeWithPersonIDOrPhoneNumber(
               CommandDataHelper::personIdFromData(data), CommandDataHelper::phoneNumberFromData(data))
        .has_value();
}

}  // namespace

std::shared_ptr<LongGestureOperationView> LongGestureOperationView::initWithTableName(const std::string&) {
    auto panel = std::make_shared<LongGestureOperationView>();
    // 5 points of pointer over the row, then the 56-point bar.
    panel->bottomView_ = std::make_shared<platform::View>(platform::Rect{0, -5, screenWidth(), 5 + kStripHeight});
    panel->bottomView_->setAutoresizingMask(platform::Autoresizing::FlexibleTopMargin);
    return panel;
}

LongGestureOperationView::~LongGestureOperationView() {
    if (headerView_) SkinHandler::removeRecursively(headerView_);
}

const platform::Value::Dictionary& LongGestureOperationView::presentationTable() {
    // Read once per package (the simulator and tests may switch packages); main thread only.
    static auto* tables = new std::map<std::string, Dict>();
    const std::string path = platform::Files::pathForResource(kTableFileName);
    auto found = tables->find(path);
    if (found != tables->end()) return found->second;
    Dict table;
    if (auto value = platform::PropertyList::readFile(path); value && value->isDictionary())
        table = value->dictionaryValue();
    // A missing or unreadable file is stored as an empty table, so it is not read again for that
    // path. References returned earlier stay valid, since a std::map does not move its entries and
    // this one is never freed.
    return tables->emplace(path, std::move(table)).first->second;
}

// Id 13 gives 1 and id 12 gives 0. The test for ids of 0 or less matters because % keeps the sign
// in C++: -1 % 6 is -1, which would name an image such as "triangle_-1".
int LongGestureOperationView::colorIndex(int32_t personId) { return personId > 0 ? personId % 6 : 0; }

// The order of the types is the order of the buttons. On types 0 and 1 an id of 0 or less means
// there is no contact, so AddToContact replaces EditContact. For a contact the third place depends
// on the calls: RemoveCalls when there are some, ShareContact otherwise.
std::vector<int> LongGestureOperationView::commandTypesForData(const OperationTarget& data, int supportedType) {
    switch (supportedType) {
    case 0:
    case 1:
        if (CommandDataHelper::personIdFromData(data) <= 0)
            return {T::AddToContact, T::RemoveCalls, T::SendSMS, T::ShareContact, T::More};
        if (hasCalls(data)) return {T::EditContact, T::CopyPhoneNumber, T::RemoveCalls, T::SendSMS, T::More};
        return {T::EditContact, T::CopyPhoneNumber, T::ShareContact, T::SendSMS, T::More};
    case 2:
    case 3:
    case 4: return {T::MakeCall, T::SendSMS, T::DeleteContact, T::EditContact, T::More};
    // No list uses type 5; it keeps its strip without the type that has no command.
    case 5: return {T::EditToCall, T::ShareContact, T::CopyPhoneNumber, T::More};
    default: return {};
    }
}

// Complements commandTypesForData, so the two must change together. For a contact with calls,
// RemoveCalls takes ShareContact's place on the strip and ShareContact moves here; without calls
// it is on the strip and is left out here.
std::vector<int> LongGestureOperationView::popupCommandTypesForData(const OperationTarget& data, int supportedType) {
    switch (supportedType) {
    case 0:
    case 1:
        if (CommandDataHelper::personIdFromData(data) <= 0) return {T::CopyPhoneNumber, T::EditToCall};
        if (hasCalls(data)) return {T::ShareContact, T::EditToCall, T::DeleteContact, T::AddToFavorite};
        return {T::EditToCall, T::DeleteContact, T::AddToFavorite};
    case 2:
    case 3:
    case 4: return {T::ShareContact, T::AddToFavorite};
    default: return {};
    }
}

LongGestureOperationView::Commands LongGestureOperationView::excutableCommandsForData(const OperationTarget& data,
                                                                                      const std::vector<int>& types) {
    Commands commands;
    // A type is dropped only when the creator returns no command for it. canExecute is not asked
    // here: addButton does that and keeps the button in place, but disabled.
    for (int type : types)
        if (auto command = OperationCommandCreator::commandForType(type, data)) commands.push_back(command);
    return commands;
}

LongGestureOperationView::Commands LongGestureOperationView::commandsForData(const OperationTarget& data,
                                                                             int supportedType) {
    return excutableCommandsForData(data, commandTypesForData(data, supportedType));
}

LongGestureOperationView::Commands LongGestureOperationView::excutablePopupCommandsForData(const OperationTarget& data,
                                                                                           int supportedType) {
    return excutableCommandsForData(data, popupCommandTypesForData(data, supportedType));
}

void LongGestureOperationView::loadOperationForData(const std::any& rowData, bool colorful) {
    userdata_ = CommandDataHelper::targetFromRowData(rowData);
    allCurrentCommands_ = commandsForData(userdata_, supportedType_);
    isExecutingCommand_ = false;
    if (allCurrentCommands_.empty()) return;

    auto& skins = ZVDialerResourceManager::sharedManager();
    // Read before the buttons are made, because addButton takes the label colour from
    // skinProperties_.
    skinProperties_ = skins.getPropertyDicByStyle("longPressView_style").value_or(Dict{});
    triangleSkinProperties_ = skins.getPropertyDicByStyle("operViewTriangle_style").value_or(Dict{});

    const double width = screenWidth();
    triangle_ = std::make_shared<platform::Button>(platform::Rect{30, 0, 8, 5});
    bottomColor_ = std::make_shared<platform::Button>(platform::Rect{0, 5, width, kStripHeight});
    bottomView_->addSubview(triangle_);
    bottomView_->addSubview(bottomColor_);

    using platform::ControlState::Highlighted;
    using platform::ControlState::Normal;
    if (colorful) {
        // One index picks both pictures, so the pointer matches the bar: person 13 gives
        // "triangle_1" and "person_default_image_1_color". A colour missing from the skin leaves
        // the bar clear.
        const int n = colorIndex(CommandDataHelper::personIdFromData(userdata_));
        auto pointer =
            ZVDialerResourceManager::getImage(styleText(triangleSkinProperties_, "triangle_" + std::to_string(n)));
        triangle_->setImage(pointer, Normal);
        triangle_->setImage(pointer, Highlighted);
        auto colour = ZVDialerResourceManager::getColorForStyle("person_default_image_" + std::to_string(n) + "_color");
        auto bar = FunctionUtility::imageWithColorWithFrame(colour.value_or(platform::Color::clearColor()),
                                                            {0, 0, width, kStripHeight});
        bottomColor_->setImage(bar, Normal);
        bottomColor_->setImage(bar, Highlighted);
    } else {
        auto pointer = ZVDialerResourceManager::getImage(styleText(triangleSkinProperties_, "common_triangle"));
        triangle_->setImage(pointer, Normal);
        triangle_->setImage(pointer, Highlighted);
        bottomColor_->setBackgroundColor(colorOf(styleText(skinProperties_, "bottom_backgroundColor")));
    }

    if (bottomScrollView_) bottomScrollView_->removeFromSuperview();
    auto scroll = std::make_shared<platform::ScrollView>(platform::Rect{0, 0, width, kStripHeight});
    scroll->setShowsHorizontalScrollIndicator(true);
    scroll->setBounces(true);
    scroll->setBackgroundColor(platform::Color::clearColor());
    // On a width of 320 each button is 64 wide. Five commands fill exactly 320, which does not
    // exceed the width, so the strip stays still; a sixth would need 384 and turn scrolling on.
    const double buttonWidth = width / kButtonsPerScreen;
    const double contentWidth = buttonWidth * static_cast<double>(allCurrentCommands_.size());
    scroll->setContentSize({contentWidth, kStripHeight});
    // A strip that fits scrolls nowhere: a drag on it then moves the list, as on the phone.
    scroll->setScrollEnabled(contentWidth > width);
    bottomScrollView_ = scroll;
    for (size_t i = 0; i < allCurrentCommands_.size(); ++i) addButton(allCurrentCommands_[i], i, buttonWidth);
    bottomColor_->addSubview(scroll);
}

void LongGestureOperationView::addButton(const std::shared_ptr<OperationCommandBase>& command, size_t index,
                                         double width) {
    using platform::ControlState::Highlighted;
    using platform::ControlState::Normal;
    auto self = std::static_pointer_cast<LongGestureOperationView>(shared_from_this());
    command->setDelegate(std::weak_ptr<OperationCommandDelegate>(self));
    command->setNavController(root_);
    const std::string name = command->className();
    // The table's displayName serves both as the key for the translated label and as the mark of
    // the More button. It is compared before translation, so the test does not depend on the
    // language.
    const std::string label = entryText(name, "displayName");

    auto button =
        std::make_shared<ZVUIButton>(platform::Rect{width * static_cast<double>(index), 0, width, kStripHeight});
    button->setBackgroundColor(platform::Color::clearColor());
    auto icon = ZVDialerResourceManager::getImage(entryText(name, "backGroundImageInNormalState"));
    button->setImage(icon, Normal);
    button->setImage(icon, Highlighted);
    // Lifts the icon by 10 points to make room for the label, which takes y 30 to 50 of the
    // 56-point button.
    button->setImageEdgeInsets({-10, 0, 10, 0});
    auto pressed = ZVDialerResourceManager::getColorForStyle("blackWith_0.1_alpha_color");
    button->setBackgroundImage(FunctionUtility::imageWithColorWithFrame(pressed.value_or(platform::Color::clearColor()),
                                                                        {0, 0, width, kStripHeight}),
                               Highlighted);
    // The panel owns the buttons through its scroll view, so an action holding the panel strongly
    // would keep both alive for good. Commands are held weakly too: allCurrentCommands_ owns them,
    // and a tap after they are replaced does nothing.
    std::weak_ptr<LongGestureOperationView> weak = self;
    if (label == "More") {
        button->addAction(
            [weak](platform::Control&, const platform::Event*) {
                auto panel = weak.lock();
                if (!panel) return;
                // Built at the tap, not with the strip, so the choice that depends on the item's
                // calls is made from their state at that moment.
                panel->allPopupSheetCommands_ = excutablePopupCommandsForData(panel->userdata_, panel->supportedType_);
                panel->showMore();
            },
            platform::ControlEvents::TouchUpInside);
    } else {
        std::weak_ptr<OperationCommandBase> weakCommand = command;
        button->addAction(
            [weakCommand](platform::Control&, const platform::Event*) {
                if (auto c = weakCommand.lock()) c->execute();
            },
            platform::ControlEvents::TouchUpInside);
    }
    auto text = std::make_shared<platform::Label>(platform::Rect{0, 30, width, 20});
    text->setBackgroundColor(platform::Color::clearColor());
    text->setText(platform::L(label));
    text->setFont(platform::Font::systemFont(13));
    text->setTextColor(colorOf(styleText(skinProperties_, "operationLabel_textColor_color")));
    text->setTextAlignment(platform::TextAlignment::Center);
    button->addSubview(text);
    // Asked only after the delegate and navigation controller are set. A command that can't run
    // keeps its place, so the other buttons do not shift.
    if (!command->canExecute()) {
        button->setEnabled(false);
        text->setAlpha(0.5);
    }
    bottomScrollView_->addSubview(button);
}

std::vector<std::shared_ptr<platform::Button>> LongGestureOperationView::commandButtons() const {
    std::vector<std::shared_ptr<platform::Button>> buttons;
    if (!bottomScrollView_) return buttons;
    for (const auto& view : bottomScrollView_->subviews())
        if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) buttons.push_back(button);
    return buttons;
}

void LongGestureOperationView::removeLongGestureOperationView() { bottomView_->removeFromSuperview(); }

void LongGestureOperationView::showMore() {
    // The strip closes before the contact access check, so it is gone even when the check fails
    // and no sheet opens. Leaving the mode keeps userdata_ and the commands, which the sheet still
    // needs.
    if (auto d = delegate_.lock()) d->exitLongGestureMode();
    if (FunctionUtility::judgeContactAccessFail()) return;
    std::vector<std::string> titles;
    const int32_t person = CommandDataHelper::personIdFromData(userdata_);
    auto self = std::static_pointer_cast<LongGestureOperationView>(shared_from_this());
    // Titles are added in command order, one for each command, because
    // actionSheetClickedButtonAtIndex uses the button's index to find the command. Skipping a
    // title here would make later buttons run the wrong command.
    for (const auto& command : allPopupSheetCommands_) {
        command->setDelegate(std::weak_ptr<OperationCommandDelegate>(self));
        command->setNavController(root_);
        // For the favourite command the label depends on the person's state when the sheet opens,
        // so the same command reads as adding or removing.
        std::string label = entryText(command->className(), "displayName");
        if (label == "AddToFavorite")
            label = Favorites::isExistFavorite(person) ? "detail_shortcut_unfavor" : "detail_shortcut_favor";
        titles.push_back(platform::L(label));
    }
    auto sheet = std::make_shared<platform::ActionSheet>("", std::weak_ptr<platform::ActionSheetDelegate>(self),
                                                         platform::L("Cancel"), std::nullopt, titles);
    auto nav = root_.lock();
    auto top = nav ? nav->topViewController() : nullptr;
    if (top && top->view()) sheet->showInView(top->view());
}

void LongGestureOperationView::actionSheetClickedButtonAtIndex(platform::ActionSheet&, int index) {
    // A command or the exit notice may release the last outside reference to the panel; this one
    // holds it until the method returns.
    auto keep = shared_from_this();
    if (index < 0) return;
    const auto count = allPopupSheetCommands_.size();
    // Indexes past the commands mean Cancel: with four commands, 0 to 3 run one and 4 lands here.
    // The choice still has to be reported as finished, through the first command or, when the
    // sheet had none, directly.
    if (static_cast<size_t>(index) >= count) {
        if (!allPopupSheetCommands_.empty())
            allPopupSheetCommands_.front()->notifyCommandExecuted();
        else
            didExecuteCommand();
        return;
    }
    // The local copy keeps the command alive through both calls below, even if
    // allPopupSheetCommands_ is replaced while it runs.
    auto command = allPopupSheetCommands_[static_cast<size_t>(index)];
    command->setDelegate(std::weak_ptr<OperationCommandDelegate>(
        std::static_pointer_cast<LongGestureOperationView>(shared_from_this())));
    command->setNavController(root_);
    command->execute();
    command->notifyCommandExecuted();
}

bool LongGestureOperationView::willExecuteCommand() {
    // After a true answer, further requests are refused until didExecuteCommand or a new load
    // clears the flag, so a command that was allowed to start must report its end.
    if (isExecutingCommand_) return false;
    isExecutingCommand_ = true;
    return true;
}

void LongGestureOperationView::didExecuteCommand() {
    if (auto d = delegate_.lock()) d->exitLongGestureMode();
    isExecutingCommand_ = false;
    // One record per press, whatever the number of notices a command sends.
    if (recorded_) return;
    // Not reset by loadOperationForData, so a panel records once in its lifetime. This amounts to
    // once per opening because the controller makes a new panel each time it enters the mode.
    recorded_ = true;
    // The type passes through uint32_t, so a negative value is recorded as a large positive one:
    // -1 becomes 4294967295.
    Dict values{{"long_click_action", platform::Value(static_cast<int64_t>(static_cast<uint32_t>(supportedType_)))}};
    DialerUsageRecord::recordpathValues("path_long_click", values);
    ZVAnalyticManager::sharedManager()->logEventAttributes("path_long_click", values);
}

void LongGestureOperationView::onLongGesturePressed() {
    auto nav = root_.lock();
    auto top = nav ? nav->topViewController() : nullptr;
    if (top && top->view()) top->view()->addSubview(bottomView_);
}

void LongGestureOperationView::cancelPressed() {
    if (auto d = delegate_.lock()) d->exitLongGestureMode();
}

void LongGestureOperationView::animatedShow() {
    const double width = screenWidth();
    // The animation gets its own references to the two views and none to the panel, so it can
    // finish after the panel is gone. The header may be null and is checked inside.
    auto header = headerView_;
    auto bottom = bottomView_;
    platform::View::animateWithDuration(0.2, 0, platform::AnimationOption::CurveEaseOut, [header, bottom, width] {
        if (header) header->setFrame({0, 0, width, 50});
        bottom->setFrame({0, 50, width, 50});
    });
}

void LongGestureOperationView::animatedShowAndIndex(const std::shared_ptr<platform::View>& view, int index) {
    if (!view) return;
    // The duration grows with the index, 0.3 s for index 3 and none for index 0, which staggers a
    // row of views. The frame is read when the block runs and set back at the end, so the view's
    // position does not change for good.
    platform::View::animateWithDuration(0.1 * index, 0, platform::AnimationOption::CurveEaseOut, [view] {
        const auto own = view->frame();
        view->setFrame({own.origin.x, 50, own.size.width, own.size.height});
        view->setFrame(own);
    });
}

void LongGestureOperationView::animatedOut() {
    const double width = screenWidth();
    auto header = headerView_;
    auto bottom = bottomView_;
    platform::View::animateWithDuration(
        0.2, 0, platform::AnimationOption::CurveEaseOut,
        [header, bottom, width] {
            if (header) header->setFrame({0, -50, width, 50});
            bottom->setFrame({0, 0, width, 50});
        },
        [header, bottom](bool finished) {
            // An interrupted slide leaves both views where they are, so a new animation that takes
            // over does not lose them to the old one's completion.
            if (!finished) return;
            if (header) header->removeFromSuperview();
            bottom->removeFromSuperview();
        });
}

void LongGestureOperationView::drawRect(const platform::Rect&) {
    auto* ctx = platform::GraphicsContext::current();
    if (!ctx) return;
    // The stroke is centred on its path, so a width of 2 along y = 3 covers y from 2 to 4.
    ctx->setLineWidth(2);
    ctx->setStrokeColor(platform::Color{0, 0, 0, 0.2});
    ctx->beginPath();
    ctx->moveTo(3, 3);
    ctx->lineTo(150, 3);
    ctx->drawPath(platform::PathDrawingMode::Stroke);
}
