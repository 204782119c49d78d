// The dial-pad page over a small book (张伟 and a stranger's missed call): keys tapped on
// the rendered pad, the views following the model's answers, the broadcasts it hears,
// pasting, and the hint's geometry.
#include <algorithm>
#include "app/uikit/testing/FakeAppContext.h"

#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/CallLogDBA.h"
#include "app/dialer/ui/calllog/CallLogTitleView.h"
#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PhoneDataModel.h"
#include "app/contacts/SyncContactWhenAppEnterForground.h"
#include "app/contacts/ZVAddressBookWrapper.h"
#include "app/callerid/CallerDBA.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/foundation/settings/AppSettingsModel.h"
#include "app/dialer/ui/CallAndDeleteBar.h"
#include "app/dialer/ui/DialerViewController.h"
#include "app/dialer/ui/InputNumberPasteUtility.h"
#include "app/dialer/ui/UIDialerSearchHintView.h"
#include "app/dialer/ui/tests/PadFixture.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/jobs/schedule/ScheduleTask.h"
#include "app/jobs/schedule/ScheduleTaskManager.h"
#include "app/numbers/SearchResultModel.h"
#include "app/presentation/ToolbarToast.h"
#include "app/presentation/tests/RecordingReports.h"
#include "app/search/SearchItemModel.h"
#include "app/search/TallisEngine.h"
#include "app/uikit/ZuviDialerAppDelegate.h"
#include "app/uikit/rows/BaseCommonCell.h"
#include "app/uikit/controls/ZVHeaderButton.h"
#include "platform/addressbook/ABPerson.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/dispatch/Pump.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableViewCell.h"

namespace ab = platform::ab;

namespace {

// Drives a real dial-pad page against the shared dial model, a stand-alone device address book and
// the recorded notifications. A key, a deletion or a paste changes model_ and the number field at
// once, while the page swaps between call history and results only when the search's answer
// arrives as N_CALL_LOG_LIST_CHANGED. Tests therefore act, check the immediate state, call
// waitForAnswer() and then check the views. Contact, call row and model data must exist before the
// page is built, since its first answer comes from them. The shared singletons and saved defaults
// touched here are put back by the test or by TearDown().
class DialerPageTest : public PadTest {
protected:
    // The order matters: the device book is reset before access is granted, and the contact and
    // the missed call are stored before loadInitialData(), so that the first answer already covers
    // both.
    void SetUp() override {
        PadTest::SetUp();
        ab::AddressBookDevice::reset();
        ab::AddressBookDevice::setAuthorizationStatus(ab::AuthorizationStatus::Authorized);
        ZVAddressBookWrapper::resetForTesting();
        ScheduleTaskManager::resetSharedForTesting();
        zhang_ = add("张伟", "13800138000");
        addRow(0, "15500001111", CallLogDataModel::kMissed, kNow + 10);
        // Adds the tab-bar pause to the recorded posts, so that count() can tell how often a
        // deletion asked for it.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, N_ROOT_BAR_DISABLE_FOR_A_WHILE, nullptr,
            [this](const platform::Notification& n) { posted_.push_back(n); });
        model_->loadInitialData();
        page_ = std::make_shared<DialerViewController>();
        auto view = page_->view();
        auto frame = view->frame();
        frame.origin.x = 0;  // the root page's paging view puts it one screen to the right
        view->setFrame(frame);
        window_->addSubview(view);
        // The page runs one search of its own when it loads. The pump ends once that is over, and
        // the count taken next becomes the baseline, so a test's first waitForAnswer() can't be
        // satisfied by the initial answer.
        ASSERT_TRUE(platform::pumpUntil([&] { return !page_->hasInitialDataSearch(); }));
        answersSeen_ = count(N_CALL_LOG_LIST_CHANGED);
    }
    // The page leaves the window and is released first; the pump then lets queued work run out
    // before the singletons that such work may use are reset. The base fixture is torn down last
    // because the model and window come from it.
    void TearDown() override {
        if (page_ && page_->isViewLoaded()) page_->view()->removeFromSuperview();
        page_.reset();
        ASSERT_TRUE(platform::pumpUntilIdle());
        platform::Pasteboard::general().setString("");
        ScheduleTaskManager::resetSharedForTesting();
        // The search engine is a singleton that is not reset here, so the number is taken out with
        // the same number, person and phone ID (1) that add() registered. A changed ID in add()
        // has to be changed here too.
        TallisEngine::instance()->deleteNumberToContactContactIDPhoneID("13800138000", zhang_, 1);
        ZVAddressBookWrapper::resetForTesting();
        ab::AddressBookDevice::reset();
        PadTest::TearDown();
    }
    // Puts one person in three places that must agree: the device's address book, the contact
    // cache and the search engine. The record ID is read after save() and then keys the other two,
    // so a hit found by the engine leads to the same person in the cache. The phone ID is fixed at
    // 1, which gives room for one number per person.
    int32_t add(const std::string& name, const std::string& number) {
        auto book = ab::AddressBookDevice::outsideBook();
        auto person = ab::Person::create();
        person->setText(ab::kPersonFirstNameProperty, name);
        EXPECT_TRUE(book->addRecord(person));
        EXPECT_TRUE(book->save());
        const int32_t id = person->recordID();
        ContactCacheDataManager::instance()->addItemByID(ContactCacheDataModel::initWithPersonIDFullNameLastUpdatePhone(
            id, name, 0, {std::make_shared<PhoneDataModel>(number)}));
        auto engine = TallisEngine::instance();
        engine->addContactToEngineFullNameHasNumber(id, name, true);
        engine->addNumberToContactWithNumberWithPhoneID(id, number, 1);
        return id;
    }
    // Taps a key of the visible T9 pad where it is drawn.
    void tapKey(const std::string& text) {
        // The key is looked up by its text on the T9 pad, and the tap goes through the window at
        // the key's centre, so hit testing is covered as well. ASSERT_TRUE leaves only this
        // helper, not the calling test.
        auto k = key(page_->T9_phonePad(), text);
        ASSERT_TRUE(k) << text;
        platform::EventInjector::tap(centre(*k));
    }
    // Waits for a new answer, to the model's current input.
    void waitForAnswer() {
        // Both conditions are needed. After typing 1 and 3, an answer for "1" raises the count but
        // carries the wrong key, so the wait goes on until "13" is answered; the key alone could
        // match a list that was there before. A list without a key counts as the empty input.
        ASSERT_TRUE(platform::pumpUntil([&] {
            const auto& list = model_->calllog_list();
            return count(N_CALL_LOG_LIST_CHANGED) > answersSeen_ && list &&
                   list->searchKey.value_or("") == model_->input_number();
        }));
        // Takes in the answers posted so far, so that the next wait needs a later one. An answer
        // that came after this point but before the next call satisfies that call at once.
        answersSeen_ = count(N_CALL_LOG_LIST_CHANGED);
    }
    // Reads the names from the rows on screen, not from the model. The layout pass comes first so
    // that visibleCells() reflects the latest reload. The pointer form of any_cast yields null for
    // other data, so rows that don't carry a search item, such as call records, are skipped
    // instead of throwing.
    std::vector<std::string> resultNames() const {
        std::vector<std::string> out;
        auto table = page_->resultTable();
        table->layoutIfNeeded();
        for (const auto& cell : table->visibleCells()) {
            auto row = std::dynamic_pointer_cast<BaseCommonCell>(cell);
            const auto* item = row ? std::any_cast<std::shared_ptr<SearchItemModel>>(&row->currentData()) : nullptr;
            if (item && *item) out.push_back((*item)->name);
        }
        return out;
    }
    // Asks for all four views in their call-history state at once; a page that switched its list
    // but not its header gives false.
    bool showsCallLog() const {
        return !page_->contactlist_view()->isHidden() && page_->resultView()->isHidden() &&
               !page_->header_title()->isHidden() && page_->phone_number_label()->isHidden();
    }
    // Totals run from the start of the recording, not from the last check, so tests compare with
    // an earlier total or expect the sum over the whole test.
    size_t count(const char* name) const {
        const auto names = postedNames();
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }

    std::shared_ptr<DialerViewController> page_;
    int32_t zhang_ = 0;
    // How many list-changed posts have been accounted for; waitForAnswer() needs the total to
    // exceed it.
    size_t answersSeen_ = 0;
};

TEST_F(DialerPageTest, LayoutOnTheSmallScreen) {
    // The pad covers y 288 to 518 and the list runs from 65 to 520, so the pad lies over the lower
    // part of the list instead of shortening it.
    EXPECT_EQ(page_->phonepad_view()->frame(), (platform::Rect{0, 288, 320, 230}));
    EXPECT_EQ(page_->contactlist_view()->frame(), (platform::Rect{0, 65, 320, 455}));
    EXPECT_FALSE(page_->T9_phonePad()->isHidden());
    EXPECT_TRUE(page_->qwerty_phonePad()->isHidden());
    EXPECT_TRUE(showsCallLog());
    EXPECT_FALSE(page_->editButton()->isHidden());  // one call in the history
    ASSERT_TRUE(page_->hintView());
    EXPECT_TRUE(page_->hintView()->isHidden());
    // The first answer also registered the two scheduled tasks, once each.
    auto tasks = ScheduleTaskManager::scheduleManager()->currentScheduleTasks();
    EXPECT_EQ(tasks.size(), 2u);
    // Calling the completion a second time by hand shows that registering is repeatable: the total
    // stays at 2 instead of growing to 4.
    page_->onInitialDataCompleted();
    EXPECT_EQ(ScheduleTaskManager::scheduleManager()->currentScheduleTasks().size(), 2u);
}

TEST_F(DialerPageTest, TypingANameOnThePadShowsTheHit_DeletingBringsBackTheCallLog) {
    // The digits spell the start of the name's pinyin, "zhang": z is on 9, h on 4, a on 2, n on 6
    // and g on 4. The hit thus comes from the name and not from the phone number, which doesn't
    // contain 94264.
    for (const char* digit : {"9", "4", "2", "6", "4"}) tapKey(digit);
    EXPECT_EQ(model_->input_number(), "94264");
    EXPECT_EQ(page_->phone_number_label()->inputStr(), "94264");
    waitForAnswer();
    EXPECT_FALSE(page_->resultView()->isHidden());
    EXPECT_TRUE(page_->contactlist_view()->isHidden());
    EXPECT_FALSE(page_->phone_number_label()->isHidden());
    EXPECT_TRUE(page_->header_title()->isHidden());
    EXPECT_TRUE(page_->personalCenterButton()->isHidden());
    EXPECT_TRUE(page_->editButton()->isHidden());
    const auto names = resultNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "张伟");

    // Each call removes one character. Only the fifth, which empties the input, posts the tab-bar
    // pause, hence a count of 1 and not 5.
    for (int i = 0; i < 5; ++i) page_->deleteInputNumer();
    EXPECT_EQ(model_->input_number(), "");
    EXPECT_EQ(count(N_ROOT_BAR_DISABLE_FOR_A_WHILE), 1u);
    waitForAnswer();
    EXPECT_TRUE(showsCallLog());
    EXPECT_FALSE(page_->personalCenterButton()->isHidden());
    // The one row is the missed call stored in SetUp().
    EXPECT_EQ(page_->contactlist_view()->numberOfRows(), 1);
}

TEST_F(DialerPageTest, TheNewAndExistingContactActionsOpenThePersonScreens) {
    UserDefaultsManager::setObjectForKey(platform::Value(true), "CONTACT_ACCESSIBILITY");
    // The person screens are presented over a navigation controller, so the test builds one and
    // hands it to the window and to the app context before any action runs.
    auto root = std::make_shared<platform::ViewController>();
    auto nav = std::make_shared<platform::NavigationController>(root);
    window_->setRootViewController(nav);
    auto app = std::make_shared<ZuviDialerAppDelegate>();
    FakeAppContext appContext;
    appContext.navigation = nav;
    platform::Application::sharedApplication().setDelegate(app);
    for (const char* digit : {"1", "2", "3"}) page_->clickPhonePadKey(digit);
    page_->addContact();
    // Presenting and dismissing take time on the injected clock, so it is moved on by a second
    // before each look at what is presented.
    platform::EventInjector::advanceClock(1);
    auto editor = platform::NewPersonViewController::presented();
    ASSERT_TRUE(editor);
    // The typed digits must arrive in the new person as the first phone value, filed under the
    // mobile label.
    auto phones = editor->displayedPerson()->multiValue(ab::kPersonPhoneProperty);
    ASSERT_TRUE(phones);
    EXPECT_EQ("123", phones->at(0).value.stringValue());
    EXPECT_EQ(std::string(ab::kPhoneMobileLabel), phones->at(0).label.value_or(""));
    // The editor is cancelled and its dismissal played out before the picker is asked for, so the
    // two screens are never up together.
    ASSERT_TRUE(platform::NewPersonViewController::tapCancel());
    platform::EventInjector::advanceClock(1);
    page_->addToExistingContact();
    platform::EventInjector::advanceClock(1);
    EXPECT_TRUE(platform::PeoplePickerNavigationController::presented());
    ASSERT_TRUE(platform::PeoplePickerNavigationController::tapCancel());
    platform::EventInjector::advanceClock(1);
    EXPECT_FALSE(nav->presentedViewController());
    // The window and the shared application outlive this test's local navigation controller and
    // delegate, so both are detached before the locals go.
    window_->setRootViewController(nullptr);
    platform::Application::sharedApplication().setDelegate(nullptr);
}

TEST_F(DialerPageTest, AKeyChangesModelAndFieldAtOnce_TheViewsOnlyOnTheAnswer) {
    page_->clickPhonePadKey("1");
    page_->clickPhonePadKey("3");
    waitForAnswer();
    ASSERT_FALSE(page_->resultView()->isHidden());
    // From here to the next wait nothing pumps. The model and the field already read 135 while the
    // list still belongs to 13, and the unchanged count shows that the key itself announces no new
    // list.
    const size_t answers = count(N_CALL_LOG_LIST_CHANGED);
    page_->clickPhonePadKey("5");
    EXPECT_EQ(model_->input_number(), "135");
    EXPECT_EQ(page_->phone_number_label()->inputStr(), "135");
    EXPECT_EQ(count(N_CALL_LOG_LIST_CHANGED), answers);
    waitForAnswer();
    EXPECT_GT(count(N_CALL_LOG_LIST_CHANGED), answers);
    EXPECT_EQ(model_->calllog_list()->searchKey, "135");
}

TEST_F(DialerPageTest, DeletingTheLastCharacterShowsThePad_DeletingNothingDoesNothing) {
    // With nothing typed, neither deletion may post the tab-bar pause.
    page_->deleteInputNumer();
    page_->deleteAllInputNumber();
    EXPECT_EQ(count(N_ROOT_BAR_DISABLE_FOR_A_WHILE), 0u);

    page_->clickPhonePadKey("7");
    // Hides the pad through the model, and the assertion after it shows that the view follows.
    // Without a hidden pad the checks below would pass even if deleting did nothing to it.
    model_->setPhonePadShowingState(false);
    ASSERT_TRUE(page_->phonepad_view()->isHidden());
    page_->deleteInputNumer();
    EXPECT_TRUE(model_->phonepad_show());
    EXPECT_FALSE(page_->phonepad_view()->isHidden());
    EXPECT_EQ(count(N_ROOT_BAR_DISABLE_FOR_A_WHILE), 1u);

    // Deleting everything shows the pad too, without the tab-bar pause.
    page_->clickPhonePadKey("7");
    page_->clickPhonePadKey("8");
    model_->setPhonePadShowingState(false);
    page_->deleteAllInputNumber();
    EXPECT_EQ(model_->input_number(), "");
    EXPECT_EQ(page_->phone_number_label()->inputStr(), "");
    EXPECT_TRUE(model_->phonepad_show());
    // The total is still the 1 from the single deletion above, so deleting everything added no
    // pause.
    EXPECT_EQ(count(N_ROOT_BAR_DISABLE_FOR_A_WHILE), 1u);
}

TEST_F(DialerPageTest, AKeyAtTheLimitRaisesOneAlertAndChangesNothing) {
    const std::string full(PhonePadModel::kMaxInputLength, '5');
    // Model and field are filled directly, without keys, so that the one key below is the first to
    // meet the limit. It is a 6 among fives, so a replaced character would show up as well as an
    // added one.
    model_->setInputNumber(full);
    page_->phone_number_label()->setInputStr(full);
    page_->clickPhonePadKey("6");
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_EQ(model_->input_number(), full);
    EXPECT_EQ(page_->phone_number_label()->inputStr(), full);
}

TEST_F(DialerPageTest, AKeyboardSwitchClearsTheInputAndIsRestoredByTheNextPage) {
    page_->clickPhonePadKey("2");
    page_->clickKeyBoardChanged(1);
    EXPECT_EQ(model_->input_number(), "");
    EXPECT_TRUE(page_->T9_phonePad()->isHidden());
    EXPECT_FALSE(page_->qwerty_phonePad()->isHidden());
    // The choice is also written to the user defaults, which is where the next page finds it.
    EXPECT_EQ(UserDefaultsManager::intValueForKey(KEYBOARD_TYPE_RESTORE.name), 1);

    // The next launch: a fresh model and page.
    page_->view()->removeFromSuperview();
    // The page goes before the model, and model_ gives up its reference before the shared instance
    // is reset. It is then fetched anew, since the checks below must look at the instance the new
    // page uses.
    page_.reset();
    model_.reset();
    PhonePadModel::resetSharedForTesting();
    model_ = PhonePadModel::getSharedPhonePadModel();
    auto next = std::make_shared<DialerViewController>();
    // Asking for the view loads it, which has to happen before the pads can be checked.
    next->view();
    EXPECT_TRUE(next->T9_phonePad()->isHidden());
    EXPECT_FALSE(next->qwerty_phonePad()->isHidden());
    EXPECT_EQ(model_->currentKeyBoard(), 1);
    // The saved keyboard would carry over into later tests, which expect the T9 pad, so it is set
    // back to 0.
    UserDefaultsManager::setIntValueForKey(0, KEYBOARD_TYPE_RESTORE.name);
}

TEST_F(DialerPageTest, ACallLogChangeWhileTypingClearsTheInput) {
    page_->clickPhonePadKey("9");
    page_->clickPhonePadKey("4");
    waitForAnswer();
    ASSERT_FALSE(page_->phone_number_label()->isHidden());
    // Input and field are checked straight after the post, before any pumping: the clearing is
    // immediate. The history itself returns only with the answer to the emptied input, which the
    // next wait covers.
    platform::NotificationCenter::defaultCenter().post(N_CALL_LOG_CHANGED);
    EXPECT_EQ(model_->input_number(), "");
    EXPECT_EQ(page_->phone_number_label()->inputStr(), "");
    waitForAnswer();
    EXPECT_TRUE(showsCallLog());
}

TEST_F(DialerPageTest, BroadcastsThatMakeTheAnswerStaleSearchAgain) {
    page_->clickPhonePadKey("9");
    waitForAnswer();
    // Posts one broadcast and tells whether a new answer followed. The pump's own result is
    // ignored, because running out the second is the expected outcome for a broadcast that must
    // not search. answersSeen_ is moved along so that a later waitForAnswer() stays correct.
    const auto search = [&](const std::function<void()>& post) {
        const size_t before = count(N_CALL_LOG_LIST_CHANGED);
        post();
        platform::pumpUntil([&] { return count(N_CALL_LOG_LIST_CHANGED) > before; }, std::chrono::seconds(1));
        answersSeen_ = count(N_CALL_LOG_LIST_CHANGED);
        return answersSeen_ > before;
    };
    auto& nc = platform::NotificationCenter::defaultCenter();
    EXPECT_TRUE(search([&] { nc.post(N_CARRIER_CHANGED); }));
    EXPECT_TRUE(search([&] { nc.post(N_SYSTEM_CONTACT_DATA_CHANGED); }));
    EXPECT_TRUE(search([&] { nc.post(N_DID_CALLERIDS_CHANGED); }));
    // Answers still on their way from the searches above are counted before the setting
    // that must not search again. A short input's answer waits on the search thread's
    // (fake) clock, which an idle pump does not move: the clock runs past every such delay.
    platform::pumpUntil([] { return false; }, std::chrono::seconds(1));
    // This setting has no bearing on the answer, so the full second passes without a new list.
    EXPECT_FALSE(search([&] { nc.post(N_SETTINGS_ITEM_CHANGED, nullptr, platform::Value("DialTone")); }));
    // None of these broadcasts touches the input, in contrast to N_CALL_LOG_CHANGED, which empties
    // it.
    EXPECT_EQ(model_->input_number(), "9");
}

TEST_F(DialerPageTest, RecognisedGestures) {
    page_->clickPhonePadKey("1");
    page_->onWillChangeGestureRecginzer("Draw_Something");  // neither call nor message
    EXPECT_EQ(model_->input_number(), "1");
    EXPECT_FALSE(page_->isGestureCall());

    // A first-row gesture keeps the input and calls the top row at once.
    auto record = std::make_shared<CallLogDataModel>();
    record->number = "10086";
    record->personID = -1;
    auto list = std::make_shared<SearchResultModel>();
    list->searchResults = {record};
    model_->setCalllog_list(list);
    // The call is out as soon as the handler returns, with no wait for an answer.
    page_->onWillChangeGestureRecginzer("Call_First");
    EXPECT_EQ(model_->input_number(), "1");
    ASSERT_EQ(dialled().size(), 1u);
    EXPECT_NE(dialled()[0].find("10086"), std::string::npos);

    // A gesture naming a number types it; the call goes ahead once its answer arrives.
    page_->onWillChangeGestureRecginzer("Call_12_13800138000");
    EXPECT_EQ(page_->phone_number_label()->inputStr(), "13800138000");
    EXPECT_TRUE(page_->isGestureCall());
    // Still only the link from the first-row gesture: the second call is pending, and
    // isGestureCall() marks it. Once the answer for the typed number arrives the total becomes 2
    // and the key name is gone, so a later answer has no gesture left to act on.
    EXPECT_EQ(platform::DialLinks::opened().size(), 1u);
    waitForAnswer();
    EXPECT_EQ(dialled().size(), 2u);
    EXPECT_FALSE(page_->keyName());
}

TEST_F(DialerPageTest, PastingKeepsWhatThePadCanDial) {
    auto& clip = platform::Pasteboard::general();
    struct Case {
        int keyboard;
        std::string clip;
        std::string appended;
    };
    // Keyboard 0 keeps ASCII digits and + , ; * # and drops spaces, hyphens, brackets and letters;
    // keyboard 1 keeps letters too, so the same clip gives "Tel13800138000ab". Full-width digits
    // don't count as digits and the full stop is dropped, which leaves 5 in the last case.
    for (const auto& c : std::vector<Case>{
             {0, "Tel: 138-0013 (8000) ab", "13800138000"},
             {1, "Tel: 138-0013 (8000) ab", "Tel13800138000ab"},
             {0, "+86 10086,123;4*#", "+8610086,123;4*#"},
             {0, "１２３ 电话.5", "5"},
         }) {
        // Besides choosing the keyboard this empties the input, even when the keyboard stays the
        // same. The last two cases both use 0, and the second of them still starts from nothing.
        page_->clickKeyBoardChanged(c.keyboard);
        clip.setString(c.clip);
        page_->clickPaste();
        EXPECT_EQ(model_->input_number(), c.appended) << c.clip;
        EXPECT_EQ(page_->phone_number_label()->inputStr(), c.appended);
        EXPECT_EQ(alertCount(), 0u);
    }
    // The choice of keyboard is saved, so the test ends on the T9 pad for those that follow.
    page_->clickKeyBoardChanged(0);
}

TEST_F(DialerPageTest, PastingOverTheLimitOrWithoutANumberAlertsAndChangesNothing) {
    auto& clip = platform::Pasteboard::general();
    // 95 characters leave room for exactly five: 95 + 5 = 100 is accepted and 95 + 6 = 101 is
    // refused.
    const std::string base(95, '1');
    for (int keyboard : {0, 1}) {
        page_->clickKeyBoardChanged(keyboard);
        model_->setInputNumber(base);
        // The hyphen is dropped before the length is measured. Counting the raw six characters
        // would give 101 and refuse this paste.
        clip.setString("22-222");  // five dialable characters
        EXPECT_EQ(InputNumberPasteUtility::appendPasteboardString(), base + "22222");

        model_->setInputNumber(base);
        clip.setString("222222");
        // A paste that is too long is refused whole; it is not cut to the five characters that
        // would fit.
        EXPECT_EQ(InputNumberPasteUtility::appendPasteboardString(), base);
        EXPECT_EQ(alertCount(), 1u);
        // alertCount() follows the alerts on screen, so each one is dismissed before the next
        // count; otherwise the second keyboard's pass would see two.
        platform::AlertView::visibleAlerts().front()->dismissWithClickedButtonIndex(0, false);
    }
    // Also clears the 95 ones, which is why the results below are compared with an empty input.
    page_->clickKeyBoardChanged(0);
    clip.setString("电话 ()");
    EXPECT_EQ(InputNumberPasteUtility::appendPasteboardString(), "");
    EXPECT_EQ(alertCount(), 1u);
    platform::AlertView::visibleAlerts().front()->dismissWithClickedButtonIndex(0, false);
    // An empty clipboard is passed over silently, while text without a dialable character, as
    // above, raises the alert.
    clip.setString("");
    EXPECT_EQ(InputNumberPasteUtility::appendPasteboardString(), "");
    EXPECT_EQ(alertCount(), 0u);
}

TEST(DialerSearchHint, GeometryOnA480PointArea) {
    // The view is built alone from a frame, so no page, model or fixture is needed.
    auto hint = UIDialerSearchHintView::initWithFrame({0, 0, 320, 480});
    // The block of text runs from y 180 to 297, 117 points in all.
    EXPECT_EQ(hint->textLine1()->frame().origin.y, 180);
    const auto last = hint->textLine4()->frame();
    EXPECT_EQ(last.origin.y + last.size.height, 297);
    // The pictures of line 2 stand over the captions of line 3, in the centred 275 points.
    EXPECT_EQ(hint->imageView1()->frame().origin.x, hint->textLine3_1()->frame().origin.x);
    EXPECT_EQ(hint->imageView3()->frame().origin.x, hint->textLine3_2()->frame().origin.x);
    // 275 points centred in 320 leave 22.5 on either side.
    EXPECT_EQ(hint->textLine2_1()->frame().origin.x, (320 - 275) / 2.0);

    hint->hideAllView();
    EXPECT_TRUE(hint->textLine2_2()->isHidden());
    EXPECT_TRUE(hint->imageView2()->isHidden());
    // The divider is not part of what hideAllView() hides; the texts and pictures are.
    EXPECT_FALSE(hint->divide()->isHidden());
    hint->showAllView();
    for (const std::shared_ptr<platform::View>& v : std::initializer_list<std::shared_ptr<platform::View>>{
             hint->textLine1(), hint->textLine2_1(), hint->textLine2_2(), hint->textLine3_1(), hint->textLine3_2(),
             hint->textLine4(), hint->imageView1(), hint->imageView2(), hint->imageView3()})
        EXPECT_FALSE(v->isHidden());
}

}  // namespace

// The presentation library's tool-bar toast: a strip under the header once the page is
// active with nothing typed, at a load end after the first activation.
TEST_F(DialerPageTest, TheToolBarToastSlidesInUnderTheHeaderWhileNothingIsTyped) {
    // The library is reset first, and the manager takes over the new facade before the toast is
    // installed in it, so that the load ends below reach this toast and no other.
    PresentationSystem::resetForTesting();
    auto facade = PresentationSystem::sharedInstance();
    PelhamManager::resetForTesting();
    PelhamManager::adoptFacadeForTesting(facade);
    auto reports = std::make_shared<Reports>();
    auto toast = installRecordingToast<ToolbarToast>(*facade, "bar", reports);
    toast->display = "Free minutes";
    auto& center = platform::NotificationCenter::defaultCenter();
    auto loadEnd = [] {
        PelhamManager::sharedInstance()->endLoadLocalFile(true);
        ASSERT_TRUE(platform::pumpUntilIdle());
    };

    loadEnd();  // not active yet
    EXPECT_EQ(nullptr, page_->pelhamToolBar());
    center.post(N_APPLICATION_BECOME_ACTIVE);  // the first activation asks for nothing
    EXPECT_EQ(nullptr, page_->pelhamToolBar());
    // The page is active now, so the typed 2 is the only thing that keeps the strip away at the
    // next load end.
    tapKey("2");
    waitForAnswer();
    loadEnd();
    EXPECT_EQ(nullptr, page_->pelhamToolBar());
    // The answer to the emptied input is awaited too, so the page is back on its call history
    // before the load end that shows the strip.
    page_->deleteAllInputNumber();
    waitForAnswer();

    loadEnd();
    auto bar = page_->pelhamToolBar();
    ASSERT_NE(nullptr, bar);
    // The first subview is the rearmost one, so the header covers the strip while it slides out.
    EXPECT_EQ(page_->view()->subviews().front(), bar);  // under the header
    EXPECT_EQ((platform::Rect{0, 65, 320, 50}), bar->frame());
    // The list moves down by the strip's 50 points, from 65 to 115, and keeps its height of 455.
    EXPECT_EQ((platform::Rect{0, 115, 320, 455}), page_->contactlist_view()->frame());
    // Half the strip's height, 25, taken from its centre gives its top edge: 15 at the start,
    // which is 65 - 50, and 65 after half a second.
    EXPECT_NEAR(15, bar->presentationCenter().y - 25, 1e-9);  // starts behind the header
    platform::EventInjector::advanceClock(0.5);
    EXPECT_NEAR(65, bar->presentationCenter().y - 25, 1e-9);
    EXPECT_EQ((std::vector<std::string>{"shown"}), reports->heard);
    loadEnd();  // a shown strip stays
    EXPECT_EQ(bar, page_->pelhamToolBar());

    center.post(N_APP_DID_ENTER_BACKGROUND);
    EXPECT_EQ(nullptr, page_->pelhamToolBar());
    EXPECT_EQ(nullptr, bar->superview());
    EXPECT_EQ((platform::Rect{0, 65, 320, 455}), page_->contactlist_view()->frame());
    // The test's own reference is let go before the closing report is looked for, so that it can't
    // keep the toast alive.
    bar.reset();
    EXPECT_EQ((std::vector<std::string>{"shown", "closed"}), reports->heard);
    // No load end is needed this time: becoming active again is enough, unlike the first
    // activation.
    center.post(N_APPLICATION_BECOME_ACTIVE);  // active again: the strip returns
    EXPECT_NE(nullptr, page_->pelhamToolBar());
    // Manager and library are shared, so both are reset to keep this toast out of later tests.
    PelhamManager::resetForTesting();
    PresentationSystem::resetForTesting();
}
