/*
 * Drives the contact editor with simulated taps and typing on a fake clock, then checks what
 * reached the delegate, the person and the book. Each test presents an editor on a root
 * controller, finds views by the texts they show and ends it with Done, Cancel or the caller's own
 * button. The texts looked for are Chinese except where a test sets the language or the caller
 * gives a title.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/addressbookui/NewPersonViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/testing/TempDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/tests/ViewQueries.h"

using platform::screentest::findView;
using platform::screentest::tapView;

namespace ab = platform::ab;

namespace {

// Notes each report, including the null person of a Cancel, so the length of heard also counts
// cancellations. Tests that present several editors reset calls or heard between them, whichever
// they check.
struct Recorder : platform::NewPersonViewControllerDelegate {
    std::vector<std::shared_ptr<ab::Person>> heard;
    int calls = 0;
    void newPersonViewControllerDidCompleteWithNewPerson(platform::NewPersonViewController&,
                                                         const std::shared_ptr<ab::Person>& person) override {
        ++calls;
        heard.push_back(person);
    }
};

// Gives each test an empty address book with access granted, a fake clock and a visible window
// whose root controller presents the editors.
class NewPersonEditorTest : public TempDeviceTest {
protected:
    void SetUp() override {
        TempDeviceTest::SetUp();
        clock_ = std::make_shared<platform::FakeClock>();
        platform::Clock::install(clock_);
        ab::AddressBookDevice::reset();
        // Set after the reset and before the book is created, so the book is made with access in
        // place.
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        book_ = ab::AddressBook::create();
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        root_ = std::make_shared<platform::ViewController>();
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // Runs while the fake clock and the window are still there, so that work timed on that
        // clock can end before its objects are released.
        platform::EventInjector::advanceClock(60);
        window_.reset();
        root_.reset();
        book_.reset();
        ab::AddressBookDevice::reset();
        platform::Clock::install(nullptr);
        TempDeviceTest::TearDown();
    }

    // The person and the book are set before presenting, because the editor reads the person when
    // its view loads. A null person leaves the editor to create its own. Moving the clock on lets
    // the animated presentation finish before a test taps anything.
    std::shared_ptr<platform::NewPersonViewController> present(std::shared_ptr<ab::Person> person) {
        auto editor = std::make_shared<platform::NewPersonViewController>();
        editor->setNewPersonViewDelegate(recorder_);
        editor->setAddressBook(book_);
        if (person) editor->setDisplayedPerson(person);
        root_->presentViewController(editor, true);
        platform::EventInjector::advanceClock(1);
        return editor;
    }

    // The tap gives the field the keyboard and the text then goes wherever the keyboard is, so
    // nothing is typed if the tap fails. index picks among fields with the same placeholder, such
    // as several phone rows.
    static bool typeInto(const std::string& placeholder, const std::string& text, size_t index = 0) {
        return tapView("TextField", "placeholder=\"" + placeholder + "\"", index) &&
               platform::EventInjector::typeText(text);
    }
    // Flattens the numbers into label and value pairs, so one comparison checks labels, values and
    // order together. A person without numbers gives an empty list.
    static std::vector<std::pair<std::string, std::string>> phones(const ab::Person& person) {
        std::vector<std::pair<std::string, std::string>> out;
        if (auto values = person.multiValue(ab::kPersonPhoneProperty))
            for (const auto& e : values->entries()) out.emplace_back(e.label.value_or(""), e.value.stringValue());
        return out;
    }

    std::shared_ptr<platform::FakeClock> clock_;
    std::shared_ptr<ab::AddressBook> book_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> root_;
    // The editor refers to its delegate weakly, so the fixture has to hold the recorder for
    // reports to arrive.
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

// Fills in every part of a new person. Adding rows and choosing a label each redraw the form, so
// the final values also show that text typed earlier survives a redraw.
TEST_F(NewPersonEditorTest, TypedNamesCompanyNumbersAndLabelsReachTheDelegateAndTheBook) {
    present(nullptr);
    EXPECT_TRUE(findView("Label", "新建联系人"));
    ASSERT_TRUE(typeInto("姓氏", "王"));
    ASSERT_TRUE(typeInto("名字", "小红"));
    ASSERT_TRUE(typeInto("公司", "快递公司"));
    // Each added row takes the keyboard at once.
    ASSERT_TRUE(tapView("Button", "添加电话"));
    ASSERT_TRUE(platform::EventInjector::typeText("13800000001"));
    ASSERT_TRUE(tapView("Button", "添加电话"));
    ASSERT_TRUE(platform::EventInjector::typeText("010-1234"));
    // The second number is a home number.
    ASSERT_TRUE(tapView("Button", "手机", 1));
    ASSERT_TRUE(platform::EventInjector::tapAlertButton("住宅"));
    platform::EventInjector::advanceClock(1);
    ASSERT_TRUE(tapView("Button", "添加电子邮件"));
    ASSERT_TRUE(platform::EventInjector::typeText("hong@example.com"));
    ASSERT_TRUE(typeInto("备注", "周末送货"));
    // Typing, adding rows and choosing a label must not report anything; the first call comes from
    // Done.
    EXPECT_EQ(0, recorder_->calls);

    ASSERT_TRUE(tapView("Button", "完成"));
    ASSERT_EQ(1, recorder_->calls);
    auto person = recorder_->heard.front();
    ASSERT_TRUE(person);
    EXPECT_EQ("王", person->text(ab::kPersonLastNameProperty).value_or(""));
    EXPECT_EQ("小红", person->text(ab::kPersonFirstNameProperty).value_or(""));
    EXPECT_EQ("快递公司", person->text(ab::kPersonOrganizationProperty).value_or(""));
    EXPECT_EQ("周末送货", person->text(ab::kPersonNoteProperty).value_or(""));
    // In row order: the first number keeps the default label and the second carries the one chosen
    // from the sheet.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{ab::kPhoneMobileLabel, "13800000001"},
                                                                {ab::kLabelHome, "010-1234"}}),
              phones(*person));
    auto mail = person->multiValue(ab::kPersonEmailProperty);
    ASSERT_TRUE(mail && mail->count() == 1);
    EXPECT_EQ("hong@example.com", mail->at(0).value.stringValue());
    // Done added the new person to the book; saving is the caller's.
    ASSERT_TRUE(book_->save());
    // A second book, created after the save, shows that the person was really stored and not just
    // held by the first one.
    auto again = ab::AddressBook::create();
    ASSERT_EQ(1u, again->allPeople().size());
    EXPECT_EQ("小红", again->allPeople().front()->text(ab::kPersonFirstNameProperty).value_or(""));
    // Finishing takes the editor out of the registration, even though nothing has dismissed it
    // yet.
    EXPECT_FALSE(platform::NewPersonViewController::presented());
}

// Runs each case on a new editor, all with the same book, so that the count at the end covers them
// together.
TEST_F(NewPersonEditorTest, DoneIsOffUntilSomethingIsTypedAndThenKeepsIt) {
    // type fills one part of the form and keeps says whether that is enough for Done to work.
    struct Case {
        const char* what;
        std::function<bool()> type;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"family name", [] { return typeInto("姓氏", "王"); }, true},
        {"company", [] { return typeInto("公司", "快递公司"); }, true},
        {"number", [] { return tapView("Button", "添加电话") && platform::EventInjector::typeText("10086"); }, true},
        {"e-mail", [] { return tapView("Button", "添加电子邮件") && platform::EventInjector::typeText("a@b.cn"); },
         true},
        {"note", [] { return typeInto("备注", "周末"); }, true},
        {"blanks only", [] { return typeInto("名字", "  ") && typeInto("备注", " "); }, false},
        {"an empty number row", [] { return tapView("Button", "添加电话"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder_->calls = 0;
        auto editor = present(nullptr);
        auto done = std::dynamic_pointer_cast<platform::Button>(findView("Button", "完成"));
        ASSERT_TRUE(done);
        EXPECT_FALSE(done->isEnabled());
        // The result of this tap is not checked; what matters is that the delegate hears nothing
        // from it.
        tapView("Button", "完成");
        // True because an editor is showing, although its done() gives up on the empty form. This
        // way in does not pass through the disabled button, so it tests the check inside done()
        // itself.
        EXPECT_TRUE(platform::NewPersonViewController::tapDone());  // the device's Done too
        EXPECT_EQ(0, recorder_->calls);
        EXPECT_EQ(editor, platform::NewPersonViewController::presented());

        ASSERT_TRUE(c.type());
        done = std::dynamic_pointer_cast<platform::Button>(findView("Button", "完成"));
        EXPECT_EQ(c.keeps, done->isEnabled());
        tapView("Button", "完成");
        EXPECT_EQ(c.keeps ? 1 : 0, recorder_->calls);
        // Where nothing was kept, the editor is still unfinished and has to be cancelled before
        // the next case. That call reaches the recorder too, which is why calls is set to 0 at the
        // start of each round.
        if (!c.keeps) ASSERT_TRUE(platform::NewPersonViewController::tapCancel());
        root_->dismissViewController(false);
        platform::EventInjector::advanceClock(1);
    }
    ASSERT_TRUE(book_->save());
    // Five of the seven cases keep something: family name, company, number, e-mail and note. The
    // blanks and the empty number row add nobody.
    EXPECT_EQ(5u, ab::AddressBook::create()->allPeople().size());  // none of the empty forms
}

// The name has two letters: after the first delete "B" still counts as content, and after the
// second the form is empty. The person itself still holds "Bo", so this shows that Done follows
// the fields and not the person.
TEST_F(NewPersonEditorTest, EmptyingTheFormTurnsDoneOffAgain) {
    auto person = ab::Person::create();
    person->setText(ab::kPersonFirstNameProperty, "Bo");
    present(person);
    auto done = std::dynamic_pointer_cast<platform::Button>(findView("Button", "完成"));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isEnabled());
    ASSERT_TRUE(tapView("TextField", "text=\"Bo\""));
    ASSERT_TRUE(platform::EventInjector::pressDeleteKey());
    EXPECT_TRUE(done->isEnabled());
    ASSERT_TRUE(platform::EventInjector::pressDeleteKey());
    EXPECT_FALSE(done->isEnabled());
    tapView("Button", "完成");
    EXPECT_EQ(0, recorder_->calls);
}

TEST_F(NewPersonEditorTest, AnExistingPersonLosesARemovedNumberOnDoneAndNothingOnCancel) {
    auto person = ab::Person::create();
    person->setText(ab::kPersonLastNameProperty, "张");
    person->setText(ab::kPersonFirstNameProperty, "伟");
    ab::MultiValue numbers;
    numbers.add(platform::Value("13511112222"), std::string(ab::kPhoneMobileLabel));
    numbers.add(platform::Value("021-62345678"), std::string(ab::kLabelWork));
    person->setMultiValue(ab::kPersonPhoneProperty, numbers);
    // Saved first so that the person has a record id, which makes the editor show the heading for
    // editing instead of the one for a new contact.
    ASSERT_TRUE(book_->addRecord(person) && book_->save());
    const auto before = phones(*person);

    // Cancel goes first because it must leave the person as it was, so the Done round starts from
    // the same two numbers. The other way round, the first number would already be gone.
    for (bool done : {false, true}) {
        SCOPED_TRACE(done ? "done" : "cancel");
        recorder_->heard.clear();
        present(person);
        EXPECT_TRUE(findView("Label", "编辑"));
        EXPECT_TRUE(findView("TextField", "text=\"张\""));
        EXPECT_TRUE(findView("TextField", "text=\"021-62345678\""));
        // Removing the row redraws the form from the held entries, and the person keeps both
        // numbers until Done.
        ASSERT_TRUE(tapView("Button", "title=\"-\""));  // the first number's remove button
        EXPECT_FALSE(findView("TextField", "text=\"13511112222\""));
        ASSERT_TRUE(typeInto("名字", "大"));  // the caret stands after 伟
        ASSERT_TRUE(tapView("Button", done ? "完成" : "取消"));
        ASSERT_EQ(1u, recorder_->heard.size());
        if (!done) {
            EXPECT_FALSE(recorder_->heard.front());
            // The removal and the typed name stayed in the editor's own copy, so Cancel has
            // nothing to undo.
            EXPECT_EQ(before, phones(*person));
            EXPECT_EQ("伟", person->text(ab::kPersonFirstNameProperty).value_or(""));
            root_->dismissViewController(false);
        } else {
            // The very same object comes back, not a copy, so the caller's reference sees the
            // changes.
            EXPECT_EQ(person, recorder_->heard.front());
            EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{ab::kLabelWork, "021-62345678"}}),
                      phones(*person));
            EXPECT_EQ("伟大", person->text(ab::kPersonFirstNameProperty).value_or(""));
        }
    }
}

// Uses two editors with a button of the caller's own: the first ends by Done, which still reports
// to the delegate, and the second by that button, which does not. Neither is given a book, so Done
// skips adding the person to one.
TEST_F(NewPersonEditorTest, EmptiedFieldsAreRemovedAndTheCallersCancelReplacesTheDelegates) {
    auto person = ab::Person::create();
    person->setText(ab::kPersonFirstNameProperty, "Bo");
    person->setText(ab::kPersonOrganizationProperty, "Acme");
    int replaced = 0;
    auto editor = std::make_shared<platform::NewPersonViewController>();
    editor->setNewPersonViewDelegate(recorder_);
    editor->setDisplayedPerson(person);
    editor->setLeftButton("Back", [&replaced] { ++replaced; });
    root_->presentViewController(editor, false);
    platform::EventInjector::advanceClock(1);
    ASSERT_TRUE(tapView("TextField", "text=\"Acme\""));
    // One press for each letter of "Acme"; the first name is left, so Done still works.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(platform::EventInjector::pressDeleteKey());
    ASSERT_TRUE(platform::NewPersonViewController::tapDone());
    // The emptied company is gone as a property, not stored as an empty string.
    EXPECT_FALSE(person->text(ab::kPersonOrganizationProperty));
    EXPECT_EQ("Bo", person->text(ab::kPersonFirstNameProperty).value_or(""));
    EXPECT_FALSE(platform::NewPersonViewController::tapCancel());  // finished: none shows
    root_->dismissViewController(false);

    auto other = std::make_shared<platform::NewPersonViewController>();
    other->setLeftButton("Back", [&replaced] { ++replaced; });
    other->setNewPersonViewDelegate(recorder_);
    root_->presentViewController(other, false);
    platform::EventInjector::advanceClock(1);
    ASSERT_TRUE(tapView("Button", "Back"));
    // Only the second editor ran the action: the tapCancel above found no editor, since the first
    // had already finished.
    EXPECT_EQ(1, replaced);
    EXPECT_EQ(1u, recorder_->heard.size());  // only the first editor's Done
}

// The language is set before presenting, because the editor picks its texts while it builds the
// form.
TEST_F(NewPersonEditorTest, TextsFollowTheDevicesLanguage) {
    platform::Device::setPreferredLanguages({"en"});
    present(nullptr);
    // Each text may belong to a label or to a button, so finding either is enough.
    for (const char* text : {"New Contact", "Cancel", "Done", "add phone", "add email"})
        EXPECT_TRUE(findView("Label", text) || findView("Button", text)) << text;
    EXPECT_TRUE(findView("TextField", "placeholder=\"First\""));
    EXPECT_FALSE(findView("Label", "新建联系人"));
}

}  // namespace
