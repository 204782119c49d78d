// The avatar chooser against a loopback service host: marks, the sent profile (type and
// gender), the stored keys after success only, the failure alert, and a cancel while the
// change is on its way.
#include "app/account/ui/centre/PhotoSelectView.h"

#include "CentreFixture.h"
#include "app/account/ui/centre/PCHeadViewDelegate.h"
#include "app/foundation/UserDefaultsManager.h"
#include "app/net/tests/LoopbackServiceHost.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ZVButton.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Label.h"

using platform::testserver::Reply;

namespace {

using UDM = UserDefaultsManager;

// Counts the success callbacks. The tests pump until the count rises, and a count still at 0 shows
// that no success was reported.
class RecordingChooserOwner : public PhotoSelectDelegate {
public:
    void photoSelected() override { ++selected; }
    int selected = 0;
};

// Each test gets a running loopback host and a window from the base fixture. A test normally
// scripts the reply with answer(), shows a chooser with open(), drives it, then reads the request
// through sent() and the stored keys through UDM.
class PhotoSelectViewTest : public CentreTest {
protected:
    void SetUp() override {
        CentreTest::SetUp();
        ASSERT_TRUE(host.start(1'700'000'000.0));
    }
    void TearDown() override {
        // Pending work is drained while the host still runs, so that a late reply does not land in
        // the next test.
        EXPECT_TRUE(platform::pumpUntilIdle());
        // The list of visible alerts is shared by the whole process, so an alert left here would
        // be seen by the next test.
        for (const auto& alert : platform::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        host.stop();
        CentreTest::TearDown();
    }
    std::shared_ptr<PhotoSelectView> open() {
        auto chooser = PhotoSelectView::init();
        chooser->setDelegate(owner);
        window->addSubview(chooser);
        return chooser;
    }
    // One flag per avatar in array order, true where the mark is showing.
    static std::vector<bool> marks(const PhotoSelectView& chooser) {
        std::vector<bool> out;
        for (const auto& m : chooser.photoSelectViewArray()) out.push_back(!m->isHidden());
        return out;
    }
    // Scripts the reply to the profile change. The success reply names the photo "x", which is
    // none of the avatars, so the stored-key checks prove that the key comes from the avatar
    // tapped and not from the answer.
    void answer(bool ok) {
        host.server.on(
            "POST", "/voip/set_profile",
            ok ? Reply(200, R"({"result_code":2000,"result":{"success":1,"photo_uri":"x","photo_type":0,"gender":0}})")
               : Reply(200, R"({"result_code":4000})"));
    }
    // Body of the latest request, or an empty string when nothing has been sent.
    std::string sent() const {
        const auto requests = host.server.requests();
        return requests.empty() ? "" : requests.back().body;
    }

    LoopbackServiceHost host;
    std::shared_ptr<RecordingChooserOwner> owner = std::make_shared<RecordingChooserOwner>();
};

TEST_F(PhotoSelectViewTest, LayoutAndMarks) {
    auto chooser = open();
    const double w = screenWidth();
    // On a screen 360 wide, 140 goes to the gaps and the four avatars share the other 220, which
    // gives 55.
    EXPECT_DOUBLE_EQ((w - w * 140 / 360) / 4, chooser->photoRadius());
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), marks(*chooser));
    // With nothing marked "确定" does nothing.
    chooser->okClicked();
    EXPECT_EQ("确定", chooser->okButton()->title()->text());
    EXPECT_EQ(0u, host.server.requestCount());
    // A tap marks that avatar only; tapping it again keeps it.
    for (int index : {2, 2, 0}) {
        // The second tap on 2 would clear the mark if taps toggled, and the last tap on 0 must
        // move the mark away from 2.
        chooser->onClicked(*chooser->photoButtons()[static_cast<size_t>(index)]);
        EXPECT_TRUE(marks(*chooser)[static_cast<size_t>(index)]);
    }
    EXPECT_EQ((std::vector<bool>{true, false, false, false}), marks(*chooser));
    const auto mark = chooser->photoSelectViewArray()[0];
    EXPECT_EQ((platform::Size{26, 26}), mark->frame().size);
    // With a radius of 55 the mark starts at 33 and, being 26 wide, ends at 59, so it hangs 4 over
    // the edge.
    EXPECT_DOUBLE_EQ(chooser->photoRadius() - 22, mark->frame().origin.x);

    // The stored avatar is marked when the chooser opens; an unknown one is not.
    UDM::setObjectForKey(platform::Value("person_maple"), "PERSON_PROFILE_URL");
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), marks(*open()));
    UDM::setObjectForKey(platform::Value("someone_else"), "PERSON_PROFILE_URL");
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), marks(*open()));
    EXPECT_TRUE(ZVDialerResourceManager::sharedManager().takeMisses().empty());
}

TEST_F(PhotoSelectViewTest, SuccessSendsTheAvatarAndStoresTheKeys) {
    const struct {
        int index;
        const char* id;
        int gender;
    } rows[] = {{2, "person_comet", 0}, {3, "person_otter", 1}};
    answer(true);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // The owner is shared by both rows, so each row waits for one more callback than it
        // started with.
        const int before = owner->selected;
        auto chooser = open();
        chooser->onClicked(*chooser->photoButtons()[static_cast<size_t>(r.index)]);
        chooser->okClicked();
        // Checked before the pump runs, while the request is still unanswered.
        EXPECT_EQ("正在设置", chooser->okButton()->title()->text());
        EXPECT_FALSE(chooser->okButton()->isEnabled());
        ASSERT_TRUE(platform::pumpUntil([&] { return owner->selected == before + 1; }));
        EXPECT_FALSE(chooser->superview());
        const std::string body = sent();
        EXPECT_NE(std::string::npos, body.find(std::string("\"photo_uri\":\"") + r.id + "\"")) << body;
        EXPECT_NE(std::string::npos, body.find("\"photo_type\":0")) << body;
        // Gender 0 is the message's unset value and is left out.
        EXPECT_EQ(r.gender == 1, body.find("\"gender\":1") != std::string::npos) << body;
        EXPECT_EQ(r.id, UDM::stringForKey("PERSON_PROFILE_URL"));
        // The default of -1 tells a stored 0 apart from a key that was never written.
        EXPECT_EQ(0, UDM::intValueForKeyDefaultValue("PERSON_PROFILE_TYPE", -1));
        EXPECT_EQ(r.gender, UDM::intValueForKeyDefaultValue("PERSON_PROFILE_GENDER", -1));
    }
}

TEST_F(PhotoSelectViewTest, FailureShowsTheAlertAndKeepsTheKeys) {
    // The seeded values differ from those of avatar 2, which would store "person_comet" and gender
    // 0, so a write on failure would show up below.
    UDM::setObjectForKey(platform::Value("person_maple"), "PERSON_PROFILE_URL");
    UDM::setIntValueForKey(1, "PERSON_PROFILE_GENDER");
    answer(false);
    auto chooser = open();
    chooser->onClicked(*chooser->photoButtons()[2]);
    chooser->okClicked();
    ASSERT_TRUE(platform::pumpUntil([&] { return !platform::AlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(PhotoSelectView::kFailureTitle, platform::AlertView::visibleAlerts().back()->title());
    EXPECT_TRUE(platform::AlertView::visibleAlerts().back()->message().empty());
    EXPECT_FALSE(chooser->superview());
    EXPECT_EQ(0, owner->selected);
    EXPECT_EQ("person_maple", UDM::stringForKey("PERSON_PROFILE_URL"));
    EXPECT_EQ(1, UDM::intValueForKeyDefaultValue("PERSON_PROFILE_GENDER", -1));
}

// Cancelling takes the chooser off the screen but does not withdraw the request, so the keys are
// still stored and the owner is still told.
TEST_F(PhotoSelectViewTest, CancelRemovesAndTheChangeStillCompletes) {
    answer(true);
    auto chooser = open();
    chooser->onClicked(*chooser->photoButtons()[1]);
    chooser->okClicked();
    chooser->cancelClicked();
    EXPECT_FALSE(chooser->superview());
    std::weak_ptr<PhotoSelectView> weak = chooser;
    // With the test's own reference gone, whatever still holds the chooser belongs to the change
    // in progress. The last check needs that hold to end once everything is idle.
    chooser.reset();
    ASSERT_TRUE(platform::pumpUntil([&] { return owner->selected == 1; }));
    EXPECT_EQ("person_maple", UDM::stringForKey("PERSON_PROFILE_URL"));
    EXPECT_EQ(1, UDM::intValueForKeyDefaultValue("PERSON_PROFILE_GENDER", -1));
    EXPECT_TRUE(platform::pumpUntilIdle());
    EXPECT_TRUE(weak.expired());
}

TEST_F(PhotoSelectViewTest, CancelButtonClosesWithoutSending) {
    auto chooser = open();
    chooser->onClicked(*chooser->photoButtons()[1]);
    const auto centre =
        chooser->cancelButton()->convertPointToView(chooser->cancelButton()->bounds().center(), nullptr);
    // An injected tap goes through hit testing and the button's own wiring, which a direct call to
    // cancelClicked() would skip.
    platform::EventInjector::tap(centre);
    EXPECT_FALSE(chooser->superview());
    EXPECT_EQ(0u, host.server.requestCount());
}

}  // namespace
