/*
 * Feeds input to the shared dial-pad model and checks the broadcasts, call-log list, attribution,
 * caller identity and gesture calls that follow. Attribution can be read as soon as the input is
 * set, but lists and identities arrive later, so the tests pump the main thread until a condition
 * holds. The fixture replaces the caller lookup with one that records each number and answers with
 * a prepared identity. That lookup runs on a worker, so what it shares with the tests is guarded
 * by a mutex.
 */
#include "app/dialer/PhonePadModel.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "app/callerid/CallerIDInfoModel.h"
#include "app/calllog/CallLogDataModel.h"
#include "app/calllog/DialResultModel.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/numbers/SearchResultModel.h"
#include "app/search/TallisEngine.h"
#include "app/dialer/testing/ScopedCallerLookup.h"
#include "app/dialer/tests/PhonePadFixture.h"
#include "app/gesture/GestureUtility.h"
#include "app/numbers/MagicUltis.h"
#include "platform/dispatch/Queue.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Localization.h"
#include "tallis/number/NumberAttribution.h"

namespace {

// Records show numbers in display grouping.
std::string digitsOf(const std::string& text) {
    // A leading plus is dropped along with spaces and dashes, so "+86 138" becomes "86138".
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out.push_back(c);
    return out;
}

class PhonePadModelTest : public PhonePadTest {
protected:
    void SetUp() override {
        PhonePadTest::SetUp();
        // Installed after the base set-up has made a fresh model. The lambda runs on the lookup
        // worker, which is why it takes the lock before touching the fixture's fields.
        lookup_.emplace([this](const std::string& number, auto answer) {
            std::shared_ptr<CallerIDInfoModel> info;
            {
                std::lock_guard lock(mutex_);
                looked_.push_back(number);
                info = answer_;
            }
            // The identity was copied under the lock and is delivered after the lock is released,
            // so a later answerWith() does not change an answer already on its way. With no
            // identity prepared the number is recorded and nothing is answered.
            if (info) platform::runOnMain([info, answer] { answer(info); });
        });
    }
    void TearDown() override {
        // The engine is a single shared object and outlives the test, so the number one test gives
        // to contact 5 would still be found by the next. The removal runs after every test,
        // whether or not the number was added.
        TallisEngine::instance()->deleteNumberToContactContactIDPhoneID("13812345678", 5, 1);
        PhonePadTest::TearDown();
    }
    // Returns a copy made under the lock, so the caller can examine it while the worker adds more.
    std::vector<std::string> looked() {
        std::lock_guard lock(mutex_);
        return looked_;
    }
    void answerWith(const std::string& number, const std::string& name) {
        auto info = std::make_shared<CallerIDInfoModel>();
        info->number = number;
        info->name = name;
        std::lock_guard lock(mutex_);
        answer_ = info;
    }
    std::shared_ptr<SearchResultModel> listOf(SearchResultModel::Entries rows) {
        auto list = std::make_shared<SearchResultModel>();
        list->searchResults = std::move(rows);
        return list;
    }

    // Guards looked_ and answer_, which both the test and the lookup worker use.
    std::mutex mutex_;
    std::vector<std::string> looked_;
    std::shared_ptr<CallerIDInfoModel> answer_;
    // Declared last and therefore destroyed first: the previous lookup is back in place before the
    // mutex and the fields used by the lambda go away.
    std::optional<ScopedCallerLookup> lookup_;  // records the lookups, answers with answer_
};

TEST_F(PhonePadModelTest, InputBroadcastComesBeforeTheListOfTheSameInput) {
    model_->loadInitialData();
    model_->setInputNumber("138");
    ASSERT_TRUE(platform::pumpUntil([&] { return model_->calllog_list() != nullptr; }));
    EXPECT_EQ("138", model_->calllog_list()->searchKey.value_or(""));
    // The full list of broadcasts is compared, so an extra one, or a list that arrives ahead of
    // its input broadcast, fails here.
    EXPECT_EQ((std::vector<std::string>{N_DIALER_INPUT_NOT_EMPTY, N_CALL_LOG_LIST_CHANGED}), postedNames());
    EXPECT_TRUE(posted_.back().userInfo.boolValue());

    // The empty input answers with the call history and posts the empty broadcast every time.
    posted_.clear();
    model_->setInputNumber("");
    model_->setInputNumber("");
    // The list for "138" stays in place until the new answer arrives, so the wait looks at the key
    // and not just for a list.
    ASSERT_TRUE(platform::pumpUntil([&] { return model_->calllog_list()->searchKey == std::string(); }));
    EXPECT_EQ(N_DIALER_INPUT_EMPTY, postedNames().at(0));
    // Setting the same empty input again still posts, and both broadcasts come before any list
    // answer because nothing is pumped between the two calls.
    EXPECT_EQ(N_DIALER_INPUT_EMPTY, postedNames().at(1));
    // An empty input has an empty attribution, not a missing one; a missing one would read as "x"
    // here.
    EXPECT_EQ(std::string(), model_->number_attr().value_or("x"));
}

TEST_F(PhonePadModelTest, NoScrollOnlyForTheNextAnswer) {
    model_->loadInitialData();
    model_->setInputNumberAndNoScrollWhenEmpty("");
    ASSERT_TRUE(
        platform::pumpUntil([&] { return !posted_.empty() && posted_.back().name == N_CALL_LOG_LIST_CHANGED; }));
    // The flag sent with the list broadcast is false for this one answer. The plain query that
    // follows must carry true again, so the setting is used up by the first answer.
    EXPECT_FALSE(posted_.back().userInfo.boolValue());
    posted_.clear();
    model_->queryCallLogList();
    ASSERT_TRUE(platform::pumpUntil([&] { return !posted_.empty(); }));
    EXPECT_TRUE(posted_.back().userInfo.boolValue());
}

TEST_F(PhonePadModelTest, HundredUnitsAreTakenAndALongerInputChangesNothing) {
    model_->setInputNumber("5");
    // 99 digits and one CJK character (one UTF-16 unit, three bytes) make 100 units.
    const std::string hundred = std::string(99, '1') + "中";
    // The string is 102 bytes long but 100 units, so a limit counted in bytes would refuse it.
    model_->setInputNumber(hundred);
    EXPECT_EQ(hundred, model_->input_number());
    EXPECT_EQ(0u, alertCount());

    posted_.clear();
    model_->setInputNumber(std::string(101, '2'));
    // A refused input is not cut to fit: the old value stays, nothing is broadcast, and one alert
    // tells the user.
    EXPECT_EQ(hundred, model_->input_number());
    EXPECT_TRUE(posted_.empty());
    ASSERT_EQ(1u, alertCount());
    EXPECT_EQ(platform::L("Ooops, the input is too long."), platform::AlertView::visibleAlerts()[0]->title());
}

TEST_F(PhonePadModelTest, AWorkerThreadsInputTakesEffectLaterOnTheMainThread) {
    std::thread([&] {
        model_->setInputNumber("42");
        // Even the thread that set the input does not see it yet, since the change is only queued
        // for the main thread.
        EXPECT_EQ("", model_->input_number());
    }).join();
    // The main thread was blocked in join() and has run none of its queue, so the old value is
    // certain here. The pumping below is what lets the change through.
    EXPECT_EQ("", model_->input_number());
    ASSERT_TRUE(platform::pumpUntil([&] { return model_->input_number() == "42"; }));
}

TEST_F(PhonePadModelTest, AttributionTypeFollowsTheNormalisedForm) {
    auto numbers = PhoneNumber::sharedInstance();
    int attributed = 0;
    for (const std::string input : {"13800138000", "+8613800138000", "02012345678", "0085221234567"}) {
        model_->setInputNumber(input);
        // True when the normalised number begins with +86. The type passed below is then 1,
        // otherwise 3, so the choice depends on the normalised form and not on how the number was
        // typed.
        const bool chinese = numbers->getNormalizedNumberAccordingNetwork(input).rfind("+86", 0) == 0;
        EXPECT_EQ(numbers->getNumberAttribution_WithOutConsideringPersonExistWithType(input, chinese ? 1 : 3),
                  model_->number_attr())
            << input;
        attributed += model_->number_attr().has_value() && !model_->number_attr()->empty();
    }
    // Two empty attributions would also compare equal above, so at least one input must give real
    // text.
    EXPECT_GT(attributed, 0);
    model_->setInputNumber("13");
    // Two digits are too few to place, and the attribution is then missing rather than an empty
    // string.
    EXPECT_FALSE(model_->number_attr().has_value());
}

// From a package without the index file the build makes beside the data, until an
// index is built (once the numbers asked for show it pays), the number field's
// attribution, and the items caller identification and city groups ask for, come
// from small pieces of the index made on first need: the same as the package's
// index gives, for every form a person types or pastes.
TEST_F(PhonePadModelTest, AttributionWithoutTheIndexFileIsTheIndexs) {
    platform::Device::setPackageDataDirectory("");
    const std::string generated = platform::Device::packageDataDirectory();  // the build's data and index
    platform::Device::setPackageDataDirectory(packageDir_);
    // The data closed, as in a fresh process, and opened again from a package of the data alone.
    ASSERT_TRUE(platform::Files::copyFile(generated + "/numberAttr.img", packageDir_ + "/numberAttr.img"));
    MagicUltis::instance()->clearCache();
    MagicUltis::instance()->initAttr();
    ASSERT_TRUE(tallis::isAttributionDataOpen());
    // If the index were already built, both halves of the test would read from it and agree
    // without proving anything.
    ASSERT_FALSE(tallis::isAttributionIndexBuilt());
    const char* typed[] = {
        // A mobile number key by key.
        "1", "13", "139", "1391", "13912", "139123", "1391234", "13912345", "139123456", "13912345678",
        // Spaces, dashes, brackets, country code and IP-call prefixes.
        "139 1234 5678", "139-1234-5678", "+8613912345678", "+86 139 1234 5678", "008613912345678",
        "0086 139 1234 5678", "1795113912345678", "17951 13912345678", "12593 13912345678",
        // Landlines with area codes, and a local number.
        "010 6234 5678", "(010) 62345678", "0519-8888 6666", "075512345678", "+86 755 1234 5678", "0086 20 1234 5678",
        "17951 0519 8888 6666", "62345678",
        // Short and service numbers.
        "110", "10086", "95588", "12315", "400-812-3456", "800 123 4567",
        // Abroad, and prefixes nothing is known of.
        "+1 415 555 1234", "001 650 253 0000", "+44 20 7946 0000", "00852 2123 4567", "+87 123 4567", "0099 1234 5678",
        "19912345678", "1091234567", "*#06#"};
    struct Shown {
        std::optional<std::string> field;
        std::map<std::string, std::string> items;  // of the number with the country code
        bool operator==(const Shown&) const = default;
    };
    // Collects, for each typed form, the text of the number field and the raw items. The items are
    // asked for with +86 put before all the digits, so "+8613912345678" is queried as
    // "+868613912345678". Such odd numbers do no harm, since the two passes are only compared with
    // each other.
    auto shown = [&] {
        std::vector<Shown> out;
        for (const char* input : typed) {
            model_->setInputNumber(input);
            std::string digits = "+86";
            for (const char* c = input; *c; ++c)
                if (*c >= '0' && *c <= '9') digits.push_back(*c);
            tallis::AttrResult items;
            (void)tallis::queryNumberAttribution(digits, items);  // no attribution is an answer too
            out.push_back({model_->number_attr(), items.items});
        }
        // Clears the field so that the second pass starts from the same state as the first.
        model_->setInputNumber("");
        return out;
    };
    const auto before = shown();
    // Checked again because enough questions can cause the index to be built. If that had happened
    // midway, part of the first pass would have come from the index.
    ASSERT_FALSE(tallis::isAttributionIndexBuilt());
    // The package as the build makes it: the data with its index, mapped in the background.
    platform::Device::setPackageDataDirectory("");
    MagicUltis::instance()->clearCache();
    MagicUltis::instance()->initAttr();
    platform::Device::setPackageDataDirectory(packageDir_);
    // The index is mapped in the background, so the second pass must wait; started too early it
    // would compare the small pieces with themselves.
    ASSERT_TRUE(platform::pumpUntil([] { return tallis::isAttributionIndexBuilt(); }));
    const auto after = shown();
    int placed = 0, itemsFound = 0;
    for (size_t i = 0; i < std::size(typed); ++i) {
        // Field and items are compared separately, so a failure shows the typed form and which of
        // the two differs.
        EXPECT_EQ(before[i].field, after[i].field) << typed[i];
        EXPECT_EQ(before[i].items, after[i].items) << typed[i];
        placed += before[i].field.has_value() && !before[i].field->empty();
        itemsFound += !before[i].items.empty();
    }
    // The table meets real answers, not only empty ones.
    EXPECT_GT(placed, 20);
    EXPECT_GT(itemsFound, 20);
}

// "+86 138 1234 5678" and the contact's 13812345678 both end in 2345678, so the first input starts
// no lookup. The second ends in 2345670, belongs to nobody and does. It also serves as a marker:
// once it has been looked up, a lookup for the first would have been seen too.
TEST_F(PhonePadModelTest, AContactFoundByItsLastSevenDigitsStartsNoLookup) {
    TallisEngine::instance()->addNumberToContactWithNumberWithPhoneID(5, "13812345678", 1);
    model_->setInputNumber("+86 138 1234 5678");
    model_->setInputNumber("13912345670");
    ASSERT_TRUE(platform::pumpUntil([&] { return !looked().empty(); }));
    ASSERT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ(1u, looked().size());
    // The worker receives the normalised number, which may carry a prefix, so the typed digits are
    // searched for within it.
    EXPECT_NE(std::string::npos, looked()[0].find("13912345670"));
}

// An identity is kept if its number equals the input at the moment it arrives, or if both share
// their last seven digits. "+8613912345670" and "13912345670" both end in 2345670 and match.
// "1234567" against "123456" is neither equal nor long enough, so it is dropped, while the short
// "12345" passes because it is equal.
TEST_F(PhonePadModelTest, AnIdentityIsKeptOnlyForTheInputItBelongsTo) {
    struct Case {
        std::string input, identityNumber, inputWhenItArrives;
        bool kept;
    };
    for (const auto& c : std::vector<Case>{
             {"13912345670", "+8613912345670", "13912345670", true},   // same last 7
             {"13912345670", "13912345670", "13912345670", true},      // equal
             {"13912345670", "+8613912345670", "13800000001", false},  // changed meanwhile
             {"1234567", "1234567", "123456", false},                  // now shorter than 7
             {"12345", "12345", "12345", true},                        // short but equal
         }) {
        // Several rows type the same number, so the input is emptied in between and each row
        // starts a fresh lookup. The broadcasts of this step are then thrown away.
        model_->setInputNumber("");
        posted_.clear();
        answerWith(c.identityNumber, "Taxi");
        model_->setInputNumber(c.input);
        // The answer is delivered through the main queue, which is not pumped until the next line,
        // so this change is sure to come before it.
        model_->setInput_number(c.inputWhenItArrives);
        ASSERT_TRUE(platform::pumpUntilIdle());
        EXPECT_EQ(c.kept, model_->caller_id_info() != nullptr) << c.identityNumber << " / " << c.inputWhenItArrives;
        // Keeping an identity ends with a redraw of the input view; for a dropped one the redraw
        // must not be the last broadcast.
        EXPECT_EQ(c.kept, postedNames().back() == N_REDRAW_PHONE_NUMBER_INPUT_VIEW) << c.identityNumber;
    }
}

TEST_F(PhonePadModelTest, QuickTypingLooksUpOnlyTheNewestNumber) {
    // The first lookup holds the worker until released, so the later keys queue behind it.
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool open = false;
    // Takes the place of the fixture's lookup for this test only. It never answers, so no identity
    // arrives, and being declared after the gate it is removed before the gate is destroyed.
    ScopedCallerLookup gated([&](const std::string& number, auto) {
        {
            std::lock_guard lock(mutex_);
            looked_.push_back(number);
        }
        std::unique_lock lock(gateMutex);
        gateOpened.wait(lock, [&] { return open; });
    });
    model_->setInputNumber("1391234");
    // The first lookup must be running before more keys come, or it could be passed over as well
    // and the count below would be 1.
    ASSERT_TRUE(platform::pumpUntil([&] { return looked().size() == 1; }));
    for (const char* input : {"13912345", "139123456", "1391234567"}) model_->setInputNumber(input);
    {
        std::lock_guard lock(gateMutex);
        open = true;
    }
    gateOpened.notify_all();
    // Waits for the worker to finish, both to collect the last lookup and because the lambda uses
    // locals of this test.
    ASSERT_TRUE(platform::pumpUntilIdle());
    auto seen = looked();
    // Four numbers were typed and two looked up: the one already running and the newest. The two
    // in between were out of date by the time the worker was free.
    ASSERT_EQ(2u, seen.size());
    EXPECT_NE(std::string::npos, seen[1].find("1391234567"));
}

TEST_F(PhonePadModelTest, KeypadKindStateAndLanguage) {
    model_->setCurrentKeyBoard(1);
    // The default passed is 0, so reading 1 proves that the keypad kind was written to the user
    // defaults and not only kept in the model.
    EXPECT_EQ(1, UserDefaultsManager::intValueForKeyDefaultValue(KEYBOARD_TYPE_RESTORE.name, 0));
    EXPECT_EQ(1, model_->currentKeyBoard());

    model_->setPhonePadShowingState(true);  // unchanged: nothing
    model_->setPhonePadShowingState(false);
    model_->setPhonePadShowingState(false);
    model_->setPhonePadShowingState(true);
    model_->resetPhonePadLanguage(model_->c_phonepad_language());
    model_->resetPhonePadLanguage(model_->c_phonepad_language() + 1);
    // Only real changes are broadcast. Of the four pad calls, the first and third repeat the
    // current state, and setting the same language again is silent too, which leaves three.
    EXPECT_EQ((std::vector<std::string>{N_PHONE_PAD_HIDE, N_PHONE_PAD_SHOW, N_PHONE_PAD_LANGUAGE_CHANGED}),
              postedNames());
    EXPECT_TRUE(model_->phonePadShow());
}

// Letters of either case turn into their keypad digit and everything else passes through,
// including the bytes of a Chinese character: "1a#Z" gives "12#9". In the alphabet row 7 and 9
// appear four times, as those keys carry four letters. A missing text stays missing.
TEST_F(PhonePadModelTest, LettersToDigits) {
    EXPECT_EQ("12#9", PhonePadModel::ABC2Num(std::string("1a#Z")));
    EXPECT_EQ("+86,138;*", PhonePadModel::ABC2Num(std::string("+86,138;*")));
    EXPECT_EQ("2中9", PhonePadModel::ABC2Num(std::string("c中x")));
    EXPECT_EQ("22233344455566677778889999", PhonePadModel::ABC2Num(std::string("abcdefghijklmnopqrstuvwxyz")));
    EXPECT_FALSE(PhonePadModel::ABC2Num(std::nullopt).has_value());
}

TEST_F(PhonePadModelTest, GestureActions) {
    // For the First actions, true reports that there was no row to act on, whether the list is
    // missing or empty. An unknown action returns false, as a call that went through does, so the
    // result alone does not show that something was dialled.
    EXPECT_TRUE(model_->excuteGestureAction("Call_First"));  // no list at all
    model_->setCalllog_list(listOf({}));
    EXPECT_TRUE(model_->excuteGestureAction("Call_First"));
    EXPECT_TRUE(model_->excuteGestureAction("Sms_First"));
    EXPECT_FALSE(model_->excuteGestureAction("Draw_Something"));
    EXPECT_TRUE(dialled().empty());

    // The name carries the person and the number, so no list is needed: 12 becomes the called
    // person, and the dashes do not matter.
    EXPECT_FALSE(model_->excuteGestureAction("Call_12_138-0013-8000"));
    auto calls = dialled();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("13800138000", digitsOf(calls[0]));
    EXPECT_EQ(12, calledPerson());
    EXPECT_EQ("GestureDialing", ZVCallActionController::currentCallSource());

    auto record = std::make_shared<CallLogDataModel>();
    record->number = "10086";
    record->personID = -1;
    auto hit = std::make_shared<DialResultModel>();
    hit->number = "95555";
    hit->personID = 0;
    // The first row may be a stored call or a search hit, and both must yield their number. The
    // hit is passed as a pointer to its base type, SearchItemModel.
    for (const auto& [row, number] : std::vector<std::pair<SearchResultModel::Row, std::string>>{
             {record, "10086"}, {std::shared_ptr<SearchItemModel>(hit), "95555"}}) {
        // The record of dialled numbers keeps growing through the test, so each round checks for
        // exactly one more and reads the last.
        const size_t before = dialled().size();
        model_->setCalllog_list(listOf({row}));
        EXPECT_FALSE(model_->excuteGestureAction("Call_First"));
        calls = dialled();
        ASSERT_EQ(before + 1, calls.size());
        EXPECT_EQ(number, digitsOf(calls.back()));
    }
}

TEST(GestureNames, Operations) {
    // The action is the part before the first underscore and is matched with its case: "Call"
    // gives 0, "Sms" gives 1, and "call" falls through to 2.
    EXPECT_EQ(0, GestureUtility::getActionType("Call_3_10086"));
    EXPECT_EQ(1, GestureUtility::getActionType("Sms_First"));
    EXPECT_EQ(2, GestureUtility::getActionType("call_3_10086"));
    EXPECT_EQ(0, GestureUtility::getGestureItemType("Call_First"));
    EXPECT_EQ(2, GestureUtility::getGestureItemType("Call_3_10086"));
    // Spaces and dashes are removed but the leading plus is kept. The second argument is the
    // action type of the same name, 1 for "Sms".
    EXPECT_EQ("+8613800138000", GestureUtility::getNumberWithAction("Sms_7_+86 138-0013-8000", 1));
    EXPECT_EQ("", GestureUtility::getNumberWithAction("Call_First", 0));
    EXPECT_EQ(7, GestureUtility::getPersonIDWithAction("Sms_7_10086", 1));
    // The minus sign is read as part of the id, so -1 survives parsing and stays distinct from 0,
    // which is returned when the name holds no person.
    EXPECT_EQ(-1, GestureUtility::getPersonIDWithAction("Call_-1_10086", 0));
    EXPECT_EQ(0, GestureUtility::getPersonIDWithAction("Call_First", 0));
}

}  // namespace
