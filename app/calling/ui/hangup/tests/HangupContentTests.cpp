/*
 * Checks what the after-call screen says and does without building the screen itself. A
 * HangupModel goes into HangupViewModelGenerator, which picks an error or a guide generator, and
 * the tests read back the header, middle and action models and run their button blocks. Requests
 * to the page land in the fixture's RecordingPage, while pushed controllers are read from the
 * navigation stack. The choice of content depends on stored user defaults, namely the
 * first-hang-up flag and the guide index, so the order of generators inside a test matters.
 */
#include "HangupFixture.h"
#include "app/calling/ui/hangup/HangupModelGenerators.h"
#include "app/calling/ui/call/ZVCallActionController.h"
#include "app/notifications/testing/FakeNotificationsClient.h"
#include "app/numbers/PhoneNumber.h"
#include "app/numbers/testing/FakeNumberContactsClient.h"
#include "app/web/ui/HandlerWebViewController.h"

namespace {

using UDM = UserDefaultsManager;

// Adds fakes for the notification and contact clients to the common fixture, plus a shortcut that
// wires a generator to the recording page.
class HangupContentTest : public HangupTest {
protected:
    FakeNotificationsClient notifications_;
    FakeNumberContactsClient numberContacts_;  // a redial's number is no contact's
    // Creating a generator already has effects: it can set the first-hang-up flag, advance the
    // guide index and write usage records. Tests therefore create one exactly where they want
    // those effects.
    std::shared_ptr<HangupViewModelGenerator> generator(const HangupModel& m) {
        return HangupViewModelGenerator::initWithHangupModelAndDelegate(m, page);
    }
    static bool spitGuideSet() { return UDM::boolValueForKey(HangupViewModelGenerator::kSpitGuideKey.name); }
};

// The rows share one device and rely on their order. The flag starts unset, the 0 second call
// leaves it so, the 30 second call finds it unset, counts as first and sets it, and the 45 second
// call then finds it set. Moving a row changes what the others should expect.
TEST_F(HangupContentTest, TheGeneratorChoosesTheContentByTheCallsEnd) {
    struct Case {
        const char* what;
        HangupModel call;
        bool errorPage;
        bool first;
        bool flagAfter;
    } cases[] = {
        {"never connected leaves the flag", call(0), false, false, false},
        {"first connected call without error", call(30), false, true, true},
        {"the next one is not first", call(45), false, false, true},
        {"4001 has no texts: the guide page", call(12, 4001), false, false, true},
        {"4009 has texts: the error page", call(12, 4009), true, false, true},
    };
    // Tallied from the table, so a new row needs no change to the totals below. The present rows
    // give 4 normal and 1 error.
    int normal = 0, error = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = generator(c.call);
        auto guide = std::dynamic_pointer_cast<FeatureGuideModelGenerator>(g->modelGenerator());
        EXPECT_EQ(c.errorPage, std::dynamic_pointer_cast<ErrorHangupModelGenerator>(g->modelGenerator()) != nullptr);
        if (!c.errorPage) {
            // Fatal on purpose, because the guide is dereferenced right after.
            ASSERT_TRUE(guide);
            EXPECT_EQ(c.first, guide->isFirstNomalHangup());
            if (c.first) {
                EXPECT_EQ("FeatureGuideSpit", guide->provider()->className());
            }
        }
        EXPECT_EQ(c.flagAfter, spitGuideSet());
        (c.errorPage ? error : normal)++;
        // The content reaches the page through the generator.
        EXPECT_EQ(page, g->modelGenerator()->changeDelegate());
    }
    // Usage records mark a guide page with is_normal_show 1 and an error page with another value.
    // The totals have to match the rows, which shows that a generator reports its page once. The
    // generator made further down comes after this count and does not disturb it.
    int shownNormal = 0, shownError = 0;
    for (const auto& values : usage())
        if (auto it = values.find("is_normal_show"); it != values.end())
            (it->second.intValue() == 1 ? shownNormal : shownError)++;
    EXPECT_EQ(normal, shownNormal);
    EXPECT_EQ(error, shownError);

    auto errorPage = generator(call(12, 4009));
    EXPECT_EQ("4009", errorPage->getErrorCode().value_or(""));
    EXPECT_EQ("免费电话不能用于商业用途", errorPage->errorMsg().value_or(""));
    auto action = errorPage->getMainActionViewModel();
    EXPECT_EQ(action, errorPage->getMainActionViewModel());  // the same object every time
    // The page calls these blocks directly, so an empty one would throw when its button is
    // pressed.
    EXPECT_TRUE(action->onRedialButtonClick && action->onSpitButtonClick && action->onHideButtonClick);
    EXPECT_FALSE(errorPage->bottomCoverColor());  // light block
}

TEST_F(HangupContentTest, TheBaseHeaderTellsTheEndAndTheRemainder) {
    // The generator is a temporary that is gone when the lambda returns, so the header has to
    // carry its contents by itself.
    auto header = [](HangupModel m) { return BaseHangupModelGenerator(m).getHeaderModel(); };
    auto pal = header(call(10, 0, true));
    EXPECT_EQ("通话结束 本通话不扣时长", pal->mainText.value_or(""));
    EXPECT_EQ("Zuvi好友间享去电显号，无限畅打", pal->altText.value_or(""));
    EXPECT_FALSE(pal->mainAttrString);

    // For a callee who is not a user the balance is shown as attributed text in three parts: the
    // ending, the number and the unit. The fixture's 120 minutes are therefore run 1, the one with
    // its own colour.
    auto other = header(call(10));
    ASSERT_TRUE(other->mainAttrString);
    EXPECT_EQ("通话结束，剩余120分钟", other->mainAttrString->string());
    EXPECT_EQ(BaseHangupModelGenerator::remainderColor(), other->mainAttrString->runs[1].color);
    EXPECT_EQ("120", other->mainAttrString->runs[1].text);
    EXPECT_EQ("对方还不是Zuvi用户", other->altText.value_or(""));
    EXPECT_EQ(BaseHangupModelGenerator::bandColor(), other->backgroundColor);
    EXPECT_EQ(platform::Color::fromRGB(0x076EA8), other->altTextColor);
    // No main text colour is set here, as the colours come from the attributed runs.
    EXPECT_FALSE(other->mainTextColor);

    auto unknown = call(10);
    // A negative balance stands for unknown. The header then drops the attributed string and falls
    // back to the plain ending, so the user does not read "-1 minutes".
    unknown.remainMinute = -1;  // no balance reported during the call
    auto noBalance = header(unknown);
    EXPECT_FALSE(noBalance->mainAttrString);
    EXPECT_EQ("通话结束", noBalance->mainText.value_or(""));

    // 4001 has no error page of its own, yet the base header still explains it in the second line.
    // This is how such a call gets its reason on a guide page.
    auto failed = header(call(0, 4001));
    EXPECT_EQ("通话结束", failed->mainText.value_or(""));
    EXPECT_EQ("对方不方便接听您的电话", failed->altText.value_or(""));
}

TEST_F(HangupContentTest, ErrorContentByCodeHintAndCompensation) {
    // The title is the mark by which the test later recognises this page on top of the navigation
    // stack.
    notifications_.feedbackPage = [] {
        auto p = std::make_shared<platform::ViewController>();
        p->setTitle("feedback");
        return p;
    };
    // A null button or redial guide means that the model must leave that field unset, not fill it
    // with an empty string. The two 1009 rows differ in compensation alone: 50 brings the claim
    // button, 0 brings none.
    struct Case {
        int code;
        int compensation;
        const char* button;
        const char* redialGuide;
    } cases[] = {
        {1004, 0, nullptr, "专家说，重拨一下就好了"},  // a hint becomes the redial guide
        {4009, 30, "我要申诉", nullptr},               // the code decides before compensation
        {4006, 0, "升级应用", nullptr},
        {4005, 0, "前去查看", nullptr},
        {1009, 50, "领取补偿", nullptr},
        {1009, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto m = call(5, c.code);
        m.errorCompansate = c.compensation;
        // Built directly instead of through the view model generator, so codes can be tried here
        // whether or not they would win the error page. The delegate then has to be set by hand.
        auto g = ErrorHangupModelGenerator::initWithHangupModel(m);
        g->setChangeDelegate(page);
        auto action = g->getMainActionViewModel();
        EXPECT_TRUE(action->lightBg);
        EXPECT_EQ(c.button ? std::optional<std::string>(c.button) : std::nullopt, action->mainButtonTitle);
        // Title and block go together: a button without an action, or an action without a button,
        // fails here.
        EXPECT_EQ(c.button != nullptr, static_cast<bool>(action->onMainButtonClick));
        EXPECT_EQ(c.redialGuide ? std::optional<std::string>(c.redialGuide) : std::nullopt, action->redialGuideText);
        auto middle = g->getMiddleModel();
        EXPECT_TRUE(middle->isError);
        // The compensation text depends on the amount, not on the button. The 4009 row with 30
        // keeps its appeal button and still shows this text.
        if (c.compensation) {
            EXPECT_EQ(ErrorHangupModelGenerator::kCompensationText, middle->text.value_or(""));
        }
        auto header = g->getHeaderModel();
        EXPECT_EQ(platform::Color::fromRGB(0xF46C60), header->backgroundColor);
        EXPECT_EQ(g->errorMsg(), header->altText);
    }

    // 4009 opens the feedback conversation, then closes the page.
    auto appeal = ErrorHangupModelGenerator::initWithHangupModel(call(5, 4009));
    appeal->setChangeDelegate(page);
    // Clears what earlier steps may have recorded, so the comparison below sees this press alone.
    page->heard.clear();
    appeal->getMainActionViewModel()->onMainButtonClick();
    // The queued work has to run before the navigation stack is read.
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_EQ("feedback", navigation->viewControllers().back()->title());
    EXPECT_EQ((std::vector<std::string>{"close"}), page->heard);

    // Compensation: the button goes, the thanks stand above the complain button, the page stays.
    auto m = call(5, 1009);
    m.errorCompansate = 50;
    auto comp = ErrorHangupModelGenerator::initWithHangupModel(m);
    comp->setChangeDelegate(page);
    page->heard.clear();
    auto action = comp->getMainActionViewModel();
    std::vector<std::string> changes;
    // Observers get the key of a changed property, so the list shows both which properties changed
    // and in what order.
    action->addObserver([&](const std::string& key) { changes.push_back(key); });
    action->onMainButtonClick();
    EXPECT_EQ(MainActionViewModel::kHidden, action->buttonState());
    EXPECT_EQ(ErrorHangupModelGenerator::kCompensationDone, action->spitGuideText().value_or(""));
    // The button is hidden before the thanks appear. A view that reacts to the keys in turn thus
    // handles the vanished button first.
    EXPECT_EQ((std::vector<std::string>{"buttonState", "spitGuideText"}), changes);
    EXPECT_TRUE(page->heard.empty());
}

TEST_F(HangupContentTest, GuidesAlternateForNonUsersAndStayOnTheTutorialForUsers) {
    // Returns the class name of the guide's provider, or "none" if there is no guide. Each call
    // creates a new generator and so takes one step in the stored rotation.
    auto guideOf = [&](bool pal) {
        auto g = generator(call(20, 0, pal));  // not first: the flag is set below
        auto guide = std::dynamic_pointer_cast<FeatureGuideModelGenerator>(g->modelGenerator());
        return guide && guide->provider() ? guide->provider()->className() : std::string("none");
    };
    // Without this the first generator below would count as the first hang-up and show the
    // complaint guide instead of entering the rotation.
    UDM::setBoolValueForKey(true, HangupViewModelGenerator::kSpitGuideKey.name);
    EXPECT_EQ("BackCallProvider", guideOf(false));
    EXPECT_EQ("FeatureInvitePerson", guideOf(false));
    EXPECT_EQ("BackCallProvider", guideOf(false));
    EXPECT_EQ("FeatureInvitePerson", guideOf(false));
    EXPECT_EQ("BackCallProvider", guideOf(true));
    EXPECT_EQ("BackCallProvider", guideOf(true));
    // Ending on the tutorial leaves 1 stored, and from 1 the next call to a non-user moves on to
    // the invitation.
    EXPECT_EQ(1, UDM::intValueForKeyDefaultValue(FeatureGuideModelGenerator::kGuideIndexKey.name, 0));

    // The tutorial's block is light, the invitation's dark.
    auto tutorial = generator(call(20));  // index 2 next: the invitation
    EXPECT_TRUE(tutorial->bottomCoverColor());
    EXPECT_EQ("立即邀请", tutorial->getMainActionViewModel()->mainButtonTitle.value_or(""));

    // With an advertisement ready the index neither advances nor is recorded.
    storeAd(ad("jumpweb_7", "qx", R"({"target":"https://ads.example.com/land","icon":"去看看"})"));
    // Taken after the advertisement is stored, so the difference below counts just what the
    // sponsored generator writes.
    const auto before = usage().size();
    auto sponsored = generator(call(20));
    auto guide = std::dynamic_pointer_cast<FeatureGuideModelGenerator>(sponsored->modelGenerator());
    EXPECT_EQ("CommercialGuide", guide->provider()->className());
    // Still the 2 left by the invitation: the advertisement took the place of a guide without
    // using up its turn.
    EXPECT_EQ(2, UDM::intValueForKeyDefaultValue(FeatureGuideModelGenerator::kGuideIndexKey.name, 0));
    // The button title comes from the "icon" entry of the advertisement's reserved JSON.
    EXPECT_EQ("去看看", sponsored->getMainActionViewModel()->mainButtonTitle.value_or(""));
    EXPECT_TRUE(sponsored->getBgImage());
    auto records = usage();
    ASSERT_EQ(before + 2, records.size());  // is_normal_show and commercial_show
    EXPECT_EQ("jumpweb_7", records.back()["commercial_show"].stringValue());
}

TEST_F(HangupContentTest, TheFirstNormalHangUpShowsTheComplaintGuideAndReportsTheAdvertNotShown) {
    // An advertisement is ready, but the device is fresh, so the first-hang-up flag is unset and
    // the complaint guide wins over it.
    storeAd(ad("plain_1", "other", "{}"));
    auto g = generator(call(30));
    // The show address already has a query, so the result is appended as a further parameter, with
    // 0 for not shown.
    EXPECT_EQ((std::vector<std::string>{"https://ads.example.com/show?id=1&show=0"}), visits);
    auto action = g->getMainActionViewModel();
    EXPECT_EQ("有问题，要吐槽？", action->spitGuideText().value_or(""));
    EXPECT_FALSE(action->mainButtonTitle);
    EXPECT_TRUE(action->lightBg);
    auto middle = g->getMiddleModel();
    EXPECT_FALSE(middle->highlightText);
    EXPECT_EQ("走向完美的路上总是充满挑战\n不显好？有杂音？立即吐槽！", middle->text.value_or(""));
    // The usage record holds 0 where a shown advertisement would leave its id.
    EXPECT_EQ(0, usage().back()["commercial_show"].intValue());
}

TEST_F(HangupContentTest, ComplaintRecordsKeepUploadingUntilOneIsConfirmed) {
    // The registered account name is where the complaint takes its caller number from.
    UDM::setObjectForKey(platform::Value("13900001111"), "VOIP_REGISTER_ACCOUNT_NAME");
    auto m = call(42);
    // A call back is reported as call type 1 in the record.
    m.isBackCall = true;
    auto g = generator(m);
    g->spit();
    EXPECT_TRUE(platform::pumpUntilIdle());
    ASSERT_EQ(1u, g->complaints().size());
    const auto& first = *g->complaints()[0];
    EXPECT_TRUE(first.shouldUpload);
    EXPECT_EQ("13900001111", first.callerNumber);
    EXPECT_EQ(PhoneNumber::getCNnormalNumberOf(m.number), first.calleeNumber);
    EXPECT_EQ(1, first.callType);
    // The start time does not fit a signed 32-bit integer, so a narrowing conversion on the way
    // would show up here.
    EXPECT_EQ(4102444800, first.startTime);
    EXPECT_EQ(42, first.duration);
    EXPECT_FALSE(first.netType.empty());
    EXPECT_TRUE(g->spitPressed());
    EXPECT_TRUE(UDM::boolValueForKey(HangupViewModelGenerator::kGuideBackCallKey.name));
    EXPECT_EQ((std::vector<std::string>{"close"}), page->heard);
    auto complaintPage = std::dynamic_pointer_cast<HandlerWebViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(complaintPage);
    // The pointer form of any_cast yields null on another type instead of throwing, so the
    // assertion below can report it.
    const auto* related = std::any_cast<std::shared_ptr<VoipFeedbackInfo>>(&complaintPage->relatedObject());
    ASSERT_TRUE(related);
    // Compares pointers: the complaint page works on the very record that the generator keeps, so
    // changes to it are visible to both.
    EXPECT_EQ(g->complaints()[0], *related);

    g->spit();  // the first upload failed: the next may still go
    EXPECT_TRUE(g->complaints()[1]->shouldUpload);
    // Set by hand in place of a confirmed upload. The third press still adds a record, but that
    // one is no longer marked for upload.
    g->complaints()[1]->uploaded = true;
    g->spit();
    EXPECT_FALSE(g->complaints()[2]->shouldUpload);
}

TEST_F(HangupContentTest, RedialClosesThePageBeforeTheCallGoesOut) {
    ZVCallActionController::resetForTesting();
    auto g = generator(call(20));
    // Filled in by the page's close. The inequality below would also hold if close never ran,
    // which is why the heard list is checked first.
    std::string sourceAtClose = "unset";
    // Samples the current call source at the moment of closing. If the call were started first,
    // the redial source would already be set by then.
    struct Page : RecordingPage {
        std::string* at;
        void close() override {
            RecordingPage::close();
            *at = ZVCallActionController::currentCallSource();
        }
    };
    auto p = std::make_shared<Page>();
    p->at = &sourceAtClose;
    auto redialing = HangupViewModelGenerator::initWithHangupModelAndDelegate(call(20), p);
    redialing->getMainActionViewModel()->onRedialButtonClick();
    EXPECT_EQ((std::vector<std::string>{"close"}), p->heard);
    EXPECT_NE(HangupViewModelGenerator::kRedialSource, sourceAtClose);
    EXPECT_EQ(HangupViewModelGenerator::kRedialSource, ZVCallActionController::currentCallSource());
    // Lets work queued by the redial finish before the call controller is reset.
    EXPECT_TRUE(platform::pumpUntilIdle());
    ZVCallActionController::resetForTesting();

    g->getMainActionViewModel()->onHideButtonClick();
    // The redial above went to its own page object, so this list holds the hide request alone.
    EXPECT_EQ((std::vector<std::string>{"closeAnimate"}), page->heard);
    // A generator that is gone makes its blocks do nothing.
    auto blocks = g->getMainActionViewModel();
    // The test still holds the action model, so its blocks outlive the generator. They must not
    // keep it alive or use it once it is gone.
    g.reset();
    blocks->onHideButtonClick();
    EXPECT_EQ(1u, page->heard.size());
}

}  // namespace
