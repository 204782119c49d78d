/*
 * Checks on which of three lines the name, number, state text and duration of a call appear, which
 * depends on the call mode, on whether the number is a contact's and on whether an identity has
 * arrived. The display gets fake lookups: the contact lookup answers at once from a map, while an
 * identity query is only recorded and its callback kept, so a test decides when the answer comes
 * and what it says. Each step then compares all three lines, which also catches text left on a
 * line it should have gone from.
 */
#include <map>
#include <vector>

#include "DisplaysFixture.h"
#include "app/calling/ui/displays/CallStateDisplay.h"
#include "app/calling/ui/views/CallingStateTextView.h"
#include "platform/foundation/Localization.h"

using platform::L;

namespace {

using Lines = std::vector<std::string>;

class CallStateDisplayTest : public DisplaysTest {
protected:
    std::shared_ptr<CallStateDisplay> make() {
        CallStateDisplay::Lookups lookups;
        // -1 stands for "no contact". The count is taken first because operator[] on a missing
        // number would insert an entry with ID 0.
        lookups.contactIDByNumber = [this](const std::string& n) { return contacts.count(n) ? contacts[n] : -1; };
        lookups.displayNameOfContact = [](int32_t id) {
            return std::optional<std::string>("Contact " + std::to_string(id));
        };
        lookups.queryCallerID = [this](const std::string& n, CallerIDModel::CallBackBlock block) {
            asked.push_back(n);
            // A later query replaces the callback, so pending belongs to the latest one.
            pending = std::move(block);
        };
        return CallStateDisplay::initWithHolderViewAndDisplayArea(holder, {48, 330, 204, 120}, lookups);
    }
    static Lines lines(const CallStateDisplay& d) {
        const auto& v = *d.callingView();
        Lines out;
        // "-" marks a line that is not set, which keeps it apart from a line set to empty text.
        for (const auto* l : {&v.line1(), &v.line2(), &v.line3()}) out.push_back(l->value_or("-"));
        return out;
    }
    std::map<std::string, int32_t> contacts{{"13800138000", 7}};
    std::vector<std::string> asked;
    CallerIDModel::CallBackBlock pending;
};

TEST_F(CallStateDisplayTest, AContactsNumberShowsNameNumberAndStateWithoutALookup) {
    auto d = make();
    EXPECT_EQ(holder.get(), d->callingView()->superview().get());
    EXPECT_EQ((platform::Rect{48, 330, 204, 120}), d->callingView()->frame());
    d->setNumberAndCallMode("13800138000", 2);
    EXPECT_EQ((Lines{"Contact 7", "13800138000", L("voip_outgoing_calling")}), lines(*d));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(17, d->callingView()->font1Size());  // 320 points wide
    EXPECT_EQ(14, d->callingView()->font2Size());
    EXPECT_EQ(14, d->callingView()->font3Size());
    // A call-back to a contact: no state text, so still dialling goes to line 3.
    d->setNumberAndCallMode("13800138000", 0);
    EXPECT_EQ((Lines{"Contact 7", "13800138000", "-"}), lines(*d));
    d->showHardTrying();
    EXPECT_EQ((Lines{"Contact 7", "13800138000", "正在努力回拨，可能要30秒"}), lines(*d));
}

TEST_F(CallStateDisplayTest, AnUnknownNumberIsRewrittenByAUsefulIdentityOnly) {
    auto d = make();
    d->setNumberAndCallMode("4001234567", 2);
    EXPECT_EQ((Lines{"4001234567", L("voip_outgoing_calling"), "-"}), lines(*d));
    ASSERT_EQ(std::vector<std::string>{"4001234567"}, asked);

    // The same callback is called twice. This first identity has neither name nor type and must
    // leave the lines alone, so the second one starts from the original text.
    pending(CallerIDInfoModel::modelWithNumberNameType("4001234567", "", ""));  // says nothing
    EXPECT_EQ((Lines{"4001234567", L("voip_outgoing_calling"), "-"}), lines(*d));
    pending(CallerIDInfoModel::modelWithNumberNameType("4001234567", "Courier", ""));
    EXPECT_EQ((Lines{"Courier", "4001234567", L("voip_outgoing_calling")}), lines(*d));
    // Once the name moved the number to line 2, the duration replaces line 3, never line 2.
    d->showTicker(7);
    EXPECT_EQ((Lines{"Courier", "4001234567", "00:07"}), lines(*d));

    // An identity without a name puts the number first and the category second.
    const std::string type = CallerIDInfoModel::knownCallerTypes().front();
    auto tagged = CallerIDInfoModel::modelWithNumberNameType("4001234567", "", type);
    // Setting the number again starts over: the name "Courier" from the first identity must not
    // show up in the lines checked below.
    d->setNumberAndCallMode("4001234567", 2);
    pending(tagged);
    EXPECT_EQ((Lines{"4001234567", tagged->getUsefulString(), L("voip_outgoing_calling")}), lines(*d));
}

TEST_F(CallStateDisplayTest, StateTextsFindTheirLineByMode) {
    auto d = make();
    // Incoming (mode 1): no state text, so the duration goes to line 2.
    d->setNumberAndCallMode("13800138000", 1);
    // A duration of 0 is shown as "00:00" and does not count as missing.
    d->showTicker(0);
    EXPECT_EQ((Lines{"Contact 7", "00:00", "-"}), lines(*d));
    d->setNumberAndCallMode("4001234567", 1);
    d->showTicker(61);
    EXPECT_EQ((Lines{"4001234567", "01:01", "-"}), lines(*d));

    // Call-back to an unknown number: still dialling and the arriving call-back on line 2.
    d->setNumberAndCallMode("4001234567", 0);
    d->showHardTrying();
    EXPECT_EQ((Lines{"4001234567", "正在努力回拨，可能要30秒", "-"}), lines(*d));
    d->setNumberAndCallMode("4001234567", 0);
    d->showSystemCallComing();
    EXPECT_EQ((Lines{"4001234567", "正在通话", "-"}), lines(*d));

    // Outgoing: still dialling replaces the dialling text; after a rewrite it goes to line 3.
    d->setNumberAndCallMode("4001234567", 2);
    d->showHardTrying();
    EXPECT_EQ((Lines{"4001234567", L("voip_outgoing_hard_calling"), "-"}), lines(*d));
    d->setNumberAndCallMode("13800138000", 2);
    d->showHardTrying();
    d->showHangupState();
    EXPECT_EQ((Lines{"Contact 7", "13800138000", L("voip_outgoing_hangup")}), lines(*d));
}

TEST_F(CallStateDisplayTest, DurationsHaveUnpaddedHours) {
    // 3599 is the last value without hours and 3600 the first with them. 3725 is 1 h, 2 min and 5
    // s: minutes and seconds keep two digits, the hour only as many as it needs.
    const std::map<int32_t, std::string> cases{{0, "00:00"},      {5, "00:05"},      {59, "00:59"},
                                               {60, "01:00"},     {65, "01:05"},     {3599, "59:59"},
                                               {3600, "1:00:00"}, {3725, "1:02:05"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(text, CallStateDisplay::translateTickerToTime(seconds));
}

TEST_F(CallStateDisplayTest, HidingAndShowingFade) {
    auto d = make();
    d->hideDisplay();
    // Fading out must be over within 0.3 s, while fading in is given 0.6 s.
    advance(0.3);
    EXPECT_EQ(0, d->callingView()->alpha());
    d->showDisplay();
    advance(0.6);
    EXPECT_EQ(1, d->callingView()->alpha());
}

}  // namespace
