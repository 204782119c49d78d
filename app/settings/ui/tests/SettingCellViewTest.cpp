/*
 * Drives SettingCellView with taps, typed characters and direct calls, and checks both what the
 * row shows and what it tells its delegate. Rows come from the fixture's make(), which gives each
 * one a key, hooks it to the test's recorder and puts it into the window, so that first responder
 * and injected taps have a real view tree to work on. The recorder turns a callback into one line
 * of text ending in the row's key, and the tests compare these lines in the order they came.
 */
#include <gtest/gtest.h>

#include "app/settings/tests/SettingsTestSupport.h"
#include "app/settings/ui/SettingCellView.h"
#include "app/uikit/controls/CustomTextField.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

namespace {

// Records every report.
class Recorder : public SettingCellDelegate {
public:
    void changeSwitchWithKey(bool on, const std::string& key) override { log.push_back("switch " + b(on) + " " + key); }
    void textChangedWithKey(const std::string& text, const std::string& key) override {
        log.push_back("text " + text + " " + key);
    }
    void textDidEndEditingWithKey(const std::string& text, const std::string& key) override {
        // The brackets make blanks at either end of the text visible, so an untrimmed report
        // cannot pass for a trimmed one.
        log.push_back("end [" + text + "] " + key);
    }
    void touchOperationButton(const std::string& key) override { log.push_back("op " + key); }
    void touchCheckButtonWithKey(bool checked, const std::string& key) override {
        log.push_back("check " + b(checked) + " " + key);
    }
    static std::string b(bool v) { return v ? "YES" : "NO"; }
    std::vector<std::string> log;
};

class SettingCellViewTest : public SettingsTest {
protected:
    std::shared_ptr<SettingCellView> make(int type, const std::string& key,
                                          platform::TableViewCellStyle style = platform::TableViewCellStyle::Default) {
        auto cell = SettingCellView::initWithStyleReuseIdentifierWithCellType(style, "row", type);
        cell->setCellKey(key);
        cell->setDelegate(recorder);
        cell->setFrame({0, 100, 320, 44});
        window->addSubview(cell);
        return cell;
    }
    // Each test gets its own recorder, shared by all the rows that test makes: reports from two
    // rows land in one log, in order.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(SettingCellViewTest, NumberFieldKeepsSixCharacters) {
    auto cell = make(SettingCellView::kNumberField, "area");
    auto& field = *cell->rightTextField();
    ASSERT_TRUE(field.becomeFirstResponder());
    // The digits go in one by one. "1" to "6" are accepted with one report each, the seventh
    // changes nothing and reports nothing, hence six lines ending with the full "123456".
    for (char c = '1'; c <= '7'; ++c) platform::EventInjector::typeText(std::string(1, c));
    EXPECT_EQ("123456", field.text());
    ASSERT_EQ(6u, recorder->log.size());
    EXPECT_EQ("text 123456 area", recorder->log.back());

    // A paste past the limit keeps the first six characters of the result, unreported.
    field.setText("12");
    // False tells the field not to apply the edit itself, because the cell has already set the
    // text. Inserting "34567" at position 2 of "12" would give "1234567", which is cut to
    // "123456".
    EXPECT_FALSE(cell->textFieldShouldChangeCharactersInRange(field, {2, 0}, "34567"));
    EXPECT_EQ("123456", field.text());
    EXPECT_EQ(6u, recorder->log.size());
}

TEST_F(SettingCellViewTest, NumberFieldSitsInTheMiddleOfItsRowBesideTheLabel) {
    auto cell = make(SettingCellView::kNumberField, "area");
    // Two heights are tried so that a centre fixed for one row height fails: the middle has to
    // move from 22 to 30.
    for (double height : {44.0, 60.0}) {
        cell->setFrame({0, 0, 320, height});
        // The frames are read straight afterwards, so the layout for the new height has to run
        // first.
        cell->layoutIfNeeded();
        const auto field = cell->rightTextField()->frame();
        EXPECT_DOUBLE_EQ(height / 2, field.origin.y + field.size.height / 2) << height;
        EXPECT_GE(field.origin.x, cell->textLabel()->frame().maxX()) << height;
        // The field ends 20 points before the right edge of the 320-point row.
        EXPECT_DOUBLE_EQ(300, field.maxX()) << height;
    }
}

TEST_F(SettingCellViewTest, OnlyTheNetworkFieldAsksForTheKeyboardBar) {
    int shown = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_SHOW_KEYBOARD_TEXTFIELD, nullptr, [&](const platform::Notification&) { ++shown; });
    // The expected number is a running total, since the counter is not reset between rows: still 0
    // after "area", 1 after "network". The order of the two pairs therefore matters.
    for (const auto& [key, expected] : {std::pair<const char*, int>{"area", 0}, {"network", 1}}) {
        auto cell = make(SettingCellView::kNumberField, key);
        ASSERT_TRUE(cell->rightTextField()->becomeFirstResponder());
        EXPECT_EQ(expected, shown) << key;
        // The pages' broadcast closes every field.
        platform::NotificationCenter::defaultCenter().post(N_HIDE_KEYBOARD_TEXTFIELD);
        EXPECT_FALSE(cell->rightTextField()->isEditing());
    }
    // The observer holds a reference to the local counter, so it must be gone before the test
    // returns.
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);
}

TEST_F(SettingCellViewTest, EndOfEditingReportsTheTrimmedText) {
    auto cell = make(SettingCellView::kNumberField, "area");
    auto& field = *cell->rightTextField();
    // Setting the text from code reports nothing, which is why the log below holds only the line
    // from the end of editing.
    field.setText("  12 ");
    cell->textFieldDidEndEditing(field);
    EXPECT_EQ(std::vector<std::string>{"end [12] area"}, recorder->log);
}

TEST_F(SettingCellViewTest, CheckButtonReportsTapsButNotCodeChanges) {
    auto cell = make(SettingCellView::kCheckButton, "rule");
    // The accessor and the lookup by tag must lead to the same button.
    ASSERT_EQ(cell->checkButton(), cell->viewWithTag(SettingCellView::kCheckButtonTag));
    cell->checkButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_TRUE(cell->isChecked());
    EXPECT_EQ(std::vector<std::string>{"check YES rule"}, recorder->log);
    cell->setCheckedForCheckButtonTypeCell(false);
    EXPECT_FALSE(cell->isChecked());
    EXPECT_EQ(1u, recorder->log.size());
}

TEST_F(SettingCellViewTest, SwitchAndOperationButtonReportWithTheKey) {
    auto sw = make(SettingCellView::kSwitch, "roaming");
    // Injected taps take window coordinates, and the row itself sits 100 points down, so the
    // switch's own bounds are converted first. The tap then goes to the middle of the switch.
    const auto r = sw->rightSwitch()->convertRectToView(sw->rightSwitch()->bounds(), nullptr);
    platform::EventInjector::tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    // This row gets the same frame as the first and is added over it, so the switch has to be
    // tapped before this row is made.
    auto op = make(SettingCellView::kOperationButton, "number");
    op->operationButton()->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ((std::vector<std::string>{"switch YES roaming", "op number"}), recorder->log);
}

TEST_F(SettingCellViewTest, LabelsStartByTheSystemVersion) {
    // The labels start at 20 before system version 7 and at 15 from 7.0 on; the 7.0 case pins the
    // boundary.
    const std::pair<const char*, double> cases[] = {{"6.1", 20}, {"7.0", 15}, {"8.4", 15}};
    for (const auto& [version, x] : cases) {
        // Set before the row is made, so that building the row already sees this version.
        platform::Device::setSystemVersion(version);
        auto cell = make(0, "k", platform::TableViewCellStyle::Subtitle);
        EXPECT_EQ(x, cell->textLabel()->frame().origin.x) << version;
        EXPECT_EQ(x, cell->detailTextLabel()->frame().origin.x) << version;
        EXPECT_EQ(23, cell->detailTextLabel()->frame().origin.y);
    }
    // Only the subtitle style has a second line.
    EXPECT_EQ(nullptr, make(SettingCellView::kSwitch, "k")->detailTextLabel());
}

}  // namespace
