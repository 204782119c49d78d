/*
 * Checks how call rows and search rows turn a record into text runs, colours, frames and opened
 * pages. Base rows are filled through row(), call-log rows through logRow(), which also puts them
 * in the window so that taps and notifications can be tried on them. Both set the style before the
 * data and call setDataToCell last. The expected texts depend on shared settings, such as the
 * location display, SIM, time zone, screen and system version, so a test sets these before it
 * builds the row that should show them.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "CallRowsFixture.h"
#include "app/callerid/CallerIDInfoModel.h"
#include "app/callerid/ui/CallerTypeSticker.h"
#include "app/calllog/DialResultModel.h"
#include "app/dialer/ui/calllog/CallLogCell.h"
#include "app/dialer/ui/calllog/CallLogTitleView.h"
#include "app/dialer/ui/calllog/WithEyeViewForBaseContactCell.h"
#include "app/numbers/SmartDailerSettingModel.h"
#include "app/uikit/controls/ZVDrawRichText.h"
#include "app/uikit/controls/ZVRichLabel.h"
#include "app/uikit/controls/ZVUIButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"

namespace {

// The texts of a label's runs, in order.
std::vector<std::string> texts(const ZVRichLabel& label) {
    // Elements that are not text are skipped and a text without a string counts as "", so
    // positions here can differ from those in elements().
    std::vector<std::string> out;
    for (const auto& e : label.elements())
        if (auto text = std::dynamic_pointer_cast<ZVDrawRichText>(e)) out.push_back(text->str().value_or(""));
    return out;
}
// Joins the runs, for checks where the cutting of a line into highlighted and plain runs does not
// matter.
std::string joined(const ZVRichLabel& label) {
    std::string all;
    for (const auto& t : texts(label)) all += t;
    return all;
}
// The index counts all elements, not just texts. The result is null past the end or when that
// element is not a text.
std::shared_ptr<ZVDrawRichText> run(const ZVRichLabel& label, size_t i) {
    return i < label.elements().size() ? std::dynamic_pointer_cast<ZVDrawRichText>(label.elements()[i]) : nullptr;
}

// An element of a set width, so that sums of widths can be checked without depending on font
// metrics.
class FixedWidth : public ZVDrawRichDefault {
public:
    explicit FixedWidth(double w) : width(w) {}
    double minWidthOfContent() const override { return width; }
    double width;
};

}  // namespace

// Fixture for rows filled outside a window. It holds one number, its grouped form and its location
// as the rows should show them.
class RowsTest : public CallRowsTest {
protected:
    void SetUp() override {
        CallRowsTest::SetUp();
        // Tests start with the location shown; one that turns it off must turn it on again before
        // it expects a location in a later row.
        AppSettingsModel::appSettings()->setDisplay_location(true);
        // The location is looked up rather than written out, so the tests do not depend on the
        // wording of the data. A failed lookup leaves it empty.
        location = PhoneNumber::sharedInstance()->getNumberAttributionWithType(kNumber, 3).value_or("");
    }
    // The highlight flags have to be set before setDataToCell, which builds the runs. No layout
    // pass is asked for here, so a test of the laid-out frames calls layoutSubviews itself.
    std::shared_ptr<WithEyeViewForBaseContactCell> row(std::any record, bool searchRow = false) {
        auto cell = WithEyeViewForBaseContactCell::initWithStyle(platform::TableViewCellStyle::Default, "row");
        cell->selfSkinChange("row_style");
        cell->setIsHighlightedName(searchRow);
        cell->setIsHighlightedNumber(searchRow);
        cell->setCurrentData(std::move(record));
        cell->setDataToCell();
        return cell;
    }
    static std::shared_ptr<CallerIDInfoModel> identity(const std::string& name, const std::string& type) {
        auto id = std::make_shared<CallerIDInfoModel>();
        id->name = name;
        id->callerType = type;
        return id;
    }
    // A dial-pad hit without a contact (person id -1). The range is a start and a length in the
    // ungrouped digits: {3, 4} of 13912345678 is 1234.
    static std::shared_ptr<DialResultModel> hit(const std::string& name, platform::text::Range range,
                                                std::shared_ptr<CallerIDInfoModel> id = nullptr) {
        auto h = std::make_shared<DialResultModel>();
        h->personID = -1;
        h->name = name;
        h->number = kNumber;
        h->hitNumberInfo = range;
        h->callerID = std::move(id);
        return h;
    }

    static constexpr const char* kNumber = "13912345678";
    static constexpr const char* kShown = "139-1234-5678";
    std::string location;
};

// A missed call of a contact has two runs, the name in red and the count in the number colour.
TEST_F(RowsTest, NameLineShowsMissedCallsInRedWithTheirCount) {
    auto missed = call(5, kNumber, 0, CallLogDataModel::kMissed);
    missed->name = "Ann";
    missed->missedCount = 3;
    // The identity is set although the record has a contact, to show that the contact wins:
    // neither its name nor its sticker appears.
    missed->callerID = identity("Express Co", "express");
    auto cell = row(std::any(missed));
    EXPECT_EQ((std::vector<std::string>{"Ann", " (3)"}), texts(*cell->nameLabel()));
    EXPECT_EQ(platform::Color::redColor(), run(*cell->nameLabel(), 0)->textColor());
    EXPECT_TRUE(run(*cell->nameLabel(), 1)->isAlwaysShow());
    EXPECT_EQ(cell->textNumberColor(), run(*cell->nameLabel(), 1)->textColor());
    EXPECT_EQ(13, run(*cell->nameLabel(), 1)->textFont().pointSize());
    EXPECT_TRUE(cell->markSticker()->isHidden());  // a contact shows no sticker
    EXPECT_EQ(12, cell->nameLabel()->frame().origin.x);

    // Both causes are taken away together: a count of 1 adds no second run, and an incoming call
    // gets the normal name colour.
    missed->missedCount = 1;
    missed->callType = CallLogDataModel::kIncoming;
    cell = row(std::any(missed));
    EXPECT_EQ(std::vector<std::string>{"Ann"}, texts(*cell->nameLabel()));
    EXPECT_EQ(cell->textNameColor(), run(*cell->nameLabel(), 0)->textColor());
}

TEST_F(RowsTest, NumberLineLocationAndCallerTypeSticker) {
    // With an empty location the checks below could not tell a shown location from a missing one,
    // so the test stops here.
    ASSERT_FALSE(location.empty());
    auto plain = call(-1, kNumber);
    auto cell = row(std::any(plain));
    EXPECT_EQ(std::vector<std::string>{kShown}, texts(*cell->nameLabel()));  // in the display grouping
    // The number already stands in the name line, so the second line has the location alone.
    EXPECT_EQ(std::vector<std::string>{location}, texts(*cell->numberLabel()));
    EXPECT_TRUE(cell->markSticker()->isHidden());

    AppSettingsModel::appSettings()->setDisplay_location(false);
    cell = row(std::any(plain));
    // With the location off, the second line falls back to the number instead of staying empty.
    EXPECT_EQ(std::vector<std::string>{kShown}, texts(*cell->numberLabel()));
    AppSettingsModel::appSettings()->setDisplay_location(true);

    // A search row of a number with an identity: its name, the number with its location,
    // and the coloured type after the number line.
    cell = row(std::any(hit("", {0, 3}, identity("Y", "fraud"))), true);
    EXPECT_EQ(std::vector<std::string>{"Y"}, texts(*cell->nameLabel()));
    // Compared as one string, since the matched digits cut the number into several runs.
    EXPECT_EQ(std::string(kShown) + " · " + location, joined(*cell->numberLabel()));
    EXPECT_EQ("139", run(*cell->numberLabel(), 0)->str());  // the matched digits apart
    EXPECT_EQ(cell->htNumberColor(), run(*cell->numberLabel(), 0)->textColor());
    EXPECT_FALSE(cell->markSticker()->isHidden());
    EXPECT_FALSE(cell->markSticker()->dotLabel()->isHidden());
    EXPECT_EQ("fraud", cell->markSticker()->typeLabel()->text());
    EXPECT_TRUE(near(cell->markSticker()->typeLabel()->textColor(), platform::Color::greenColor()));
    // The sticker starts 21 points after markStickerX in a plain row; the editing layout checked
    // in the next test uses 28.
    EXPECT_EQ(cell->markStickerX() + 21, cell->markSticker()->frame().origin.x);
    EXPECT_EQ(WithEyeViewForBaseContactCell::markStickerXOf(cell->numberLabel()->elements()), cell->markStickerX());

    EXPECT_EQ(platform::Color::blackColor(), WithEyeViewForBaseContactCell::colorOfCallerType("insurance"));

    // A SIM from elsewhere: no identity at all.
    setSim("310", "26");
    // The answer to whether the SIM is Chinese is cached, so without this reset the row could
    // still follow the former SIM.
    SmartDailerSettingModel::resetChinaSimCacheForTesting();
    cell = row(std::any(hit("", {0, 0}, identity("Y", "fraud"))), true);
    // Off a Chinese SIM the number also loses its grouping: 13912345678, not 139-1234-5678.
    EXPECT_EQ(kNumber, joined(*cell->nameLabel()));
    EXPECT_TRUE(cell->markSticker()->isHidden());
}

TEST_F(RowsTest, SearchHighlightsAndStickerPlace) {
    // Range {0, 0} highlights nothing.
    auto cell = row(std::any(hit("Ann", {0, 0})), true);
    // A range of length 0 must leave the number line in one run, not cut out an empty highlighted
    // one.
    EXPECT_EQ(1u, cell->numberLabel()->elements().size());

    // No name: the number is the name line, grouped, with its matched digits; the number
    // line is plain. The hit itself is left as the search gave it.
    auto nameless = hit("", {3, 4});
    cell = row(std::any(nameless), true);
    // The range counts digits while the shown text has dashes. Start 3 and length 4 must therefore
    // land on 1234 behind the first dash, and the dashes stay in the plain runs.
    EXPECT_EQ((std::vector<std::string>{"139-", "1234", "-5678"}), texts(*cell->nameLabel()));
    EXPECT_EQ(cell->htNameTextColor(), run(*cell->nameLabel(), 1)->textColor());
    EXPECT_EQ(1u, cell->numberLabel()->elements().size());
    // The row shows the number's match in the name line, but must not write that change into the
    // hit, which the search still shares.
    EXPECT_TRUE(nameless->hitNameInfo.empty());
    EXPECT_EQ((platform::text::Range{3, 4}), nameless->hitNumberInfo);

    ZVRichElements widths{std::make_shared<FixedWidth>(40.6), std::make_shared<FixedWidth>(20.7)};
    EXPECT_EQ(40, WithEyeViewForBaseContactCell::markStickerXOf({widths[0]}));
    // Each width is cut to a whole number before it is added: 40.6 and 20.7 give 40 + 20 = 60,
    // while cutting the sum 61.3 would give 61.
    EXPECT_EQ(60, WithEyeViewForBaseContactCell::markStickerXOf(widths));

    // The search row's own layout, plain and editing.
    cell->layoutSubviews();
    EXPECT_EQ(15, cell->nameLabel()->frame().origin.x);
    EXPECT_EQ((platform::Rect{0, 0, 320, 56}), cell->contentView()->frame());
    cell->setEditing(true);
    cell->layoutSubviews();
    // Editing moves the content 11 points in and takes 60 off its width, 320 to 260.
    EXPECT_EQ((platform::Rect{11, 0, 260, 56}), cell->contentView()->frame());
    EXPECT_EQ(22, cell->numberLabel()->frame().origin.x);
    // The sticker follows the number label, so its offset grows to 28 while editing.
    EXPECT_EQ(cell->markStickerX() + 28, cell->markSticker()->frame().origin.x);
}

// Adds rows that lie in the window with a real frame, which injected taps need to reach the detail
// button.
class CallLogCellTest : public RowsTest {
protected:
    std::shared_ptr<CallLogCell> logRow(const std::shared_ptr<CallLogDataModel>& record) {
        auto cell = CallLogCell::initWithStyle(platform::TableViewCellStyle::Default, "log");
        cell->setFrame({0, 100, 320, 56});
        window_->addSubview(cell);
        cell->selfSkinChange("row_style");
        cell->setCurrentData(std::any(record));
        cell->setDataToCell();
        // Laid out at once, so that a test can read frames and tap without waiting for a layout
        // pass.
        cell->layoutSubviews();
        return cell;
    }
    void tapDetail(const CallLogCell& cell) {
        // Converting to a null view gives window coordinates, the ones the injector taps in; the
        // row itself starts at y 100.
        auto r = cell.detailButton()->convertRectToView(cell.detailButton()->bounds(), nullptr);
        platform::EventInjector::tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    }
};

// The day label goes by calendar date, not by elapsed time: at 00:05 a call of 23:50 is only 15
// minutes old and still reads 12-12. A call one minute ahead of the clock reads 12-13, not Today,
// though the date is the same.
TEST_F(CallLogCellTest, TimeDayAndFreeCallGlyph) {
    // The expected times are written in UTC, so the zone must be fixed before a row formats them.
    platform::Device::setTimeZoneName("UTC");
    const double ten = 1'797'156'000;  // 2026-12-13 10:00 UTC
    struct Case {
        double now, call;
        const char *time, *day;
    } cases[] = {
        {ten, ten - 90 * 60, "08:30", "Today"},
        {ten - 10 * 3600 + 300, ten - 10 * 3600 - 600, "23:50", "12-12"},  // yesterday, seen at 00:05
        {ten, ten + 60, "10:01", "12-13"},                                 // a clock set back
    };
    for (const auto& c : cases) {
        // The clock is set before the row is built, because filling the row compares the call with
        // the present time.
        clock().setWallTime(c.now);
        auto record = call(-1, kNumber, static_cast<int32_t>(c.call));
        // True only for the third case, whose call lies after the clock, so one loop covers both
        // glyphs and both colours.
        record->ifVoip = c.call > c.now;
        auto cell = logRow(record);
        EXPECT_EQ(c.time, cell->timeLabel()->text());
        EXPECT_EQ(c.day, cell->dateLabel()->text());
        EXPECT_EQ(record->ifVoip ? "o" : "0", cell->voipLabel()->text());
        EXPECT_TRUE(near(cell->voipLabel()->textColor(),
                         record->ifVoip ? platform::Color::greenColor()
                                        : platform::Color::rgba(128 / 255.0, 128 / 255.0, 128 / 255.0, 1)));
    }
}

TEST_F(CallLogCellTest, DetailButtonOpensTheContactOrNumberPage) {
    // Ids 0 and -1 both mean no contact and open the number's page; 12 opens the contact's page,
    // recorded without a number.
    for (int32_t id : {0, -1, 12}) tapDetail(*logRow(call(id, kNumber)));
    EXPECT_EQ((std::vector<ShownPage>{{0, kNumber}, {0, kNumber}, {12, ""}}), rows_.shown);
    auto cell = logRow(call(12, kNumber));
    cell->setLongGestureMode(true);
    tapDetail(*cell);
    // Still three pages: in long gesture mode the tap on the button opens nothing.
    EXPECT_EQ(3u, rows_.shown.size());
}

// Covers the two ways into editing: the notification fades the button of a row on show, while
// refreshWithEditingState sets a newly filled row at once.
TEST_F(CallLogCellTest, EditModeFadesTheDetailButtonAndNarrowsTheRow) {
    auto cell = logRow(call(-1, kNumber));
    EXPECT_EQ((platform::Rect{0, 0, 320, 56}), cell->contentView()->frame());
    EXPECT_EQ(35, cell->bottomLine()->frame().origin.x);
    EXPECT_EQ(35, cell->nameLabel()->frame().origin.x);
    EXPECT_EQ(10, cell->voipLabel()->frame().origin.x);

    platform::NotificationCenter::defaultCenter().post(N_EDIT_NOTIFICATION);
    platform::EventInjector::advanceClock(0.15);
    // The presentation alpha is the value on screen during the animation. At 0.15 s it must lie
    // between the ends, which shows a fade and not a jump; at 0.35 s it has reached 0.
    const double midway = cell->detailButton()->presentationAlpha();
    EXPECT_GT(midway, 0.0);
    EXPECT_LT(midway, 1.0);
    platform::EventInjector::advanceClock(0.2);
    EXPECT_EQ(0, cell->detailButton()->presentationAlpha());

    // A row filled while the table edits starts hidden; the editing layout makes room.
    auto reused = logRow(call(-1, kNumber));
    reused->refreshWithEditingState(true);
    // Read from alpha() with no clock advance in between, since this path must not animate.
    EXPECT_EQ(0, reused->detailButton()->alpha());
    reused->setEditing(true);
    reused->layoutSubviews();
    // The content keeps x 0 here, unlike the search row, which moves to 11; only the width shrinks
    // by 60.
    EXPECT_EQ((platform::Rect{0, 0, 260, 56}), reused->contentView()->frame());
    EXPECT_EQ(74, reused->bottomLine()->frame().origin.x);
    EXPECT_EQ(640, reused->bottomLine()->frame().size.width);

    platform::NotificationCenter::defaultCenter().post(N_DONE_NOTIFICATION);
    platform::EventInjector::advanceClock(0.35);
    EXPECT_EQ(1, reused->detailButton()->presentationAlpha());
    // Hidden by hand, so that the check below can only pass if the notification shows the label
    // again.
    reused->timeLabel()->setHidden(true);
    platform::NotificationCenter::defaultCenter().post(N_DAILER_WILL_APPEAR);
    EXPECT_FALSE(reused->timeLabel()->isHidden());
}

// The row's second lines (the number, the call's day) are as tall as their font's line
// height, so descenders are not cut, on every system version.
TEST_F(CallLogCellTest, SecondLinesAreAsTallAsTheirFontsLineHeight) {
    for (const char* version : {"7.1", "8.4"}) {
        SCOPED_TRACE(version);
        // Set before the rows are built, so that creating, filling and laying them out all see
        // this version.
        platform::Device::setSystemVersion(version);
        auto plain = row(std::any(call(-1, kNumber)));
        auto log = logRow(call(-1, kNumber));
        const struct Case {
            const char* what;
            std::shared_ptr<platform::Label> label;
        } cases[] = {
            {"row number", plain->numberLabel()},
            {"log number", log->numberLabel()},
            {"log time", log->timeLabel()},
            {"log day", log->dateLabel()},
        };
        for (const auto& c : cases) {
            EXPECT_DOUBLE_EQ(c.label->font().lineHeight(), c.label->frame().size.height) << c.what;
            // Makes the check above meaningful: if line height and point size were equal, a label
            // sized by point size would pass it too.
            EXPECT_GT(c.label->font().lineHeight(), c.label->font().pointSize()) << c.what;
        }
        EXPECT_GE(plain->nameLabel()->frame().size.height, plain->nameLabel()->font().lineHeight());
        // The sticker shares the number's line, so the two heights must change together.
        EXPECT_EQ(plain->numberLabel()->frame().size.height, plain->markSticker()->frame().size.height);
    }
}

// The title is 172 wide and centred: (320 - 172) / 2 = 74 and 74 + 172 = 246; on 375 the left edge
// is 101.5.
TEST_F(RowsTest, TitleIsRecentCallsCentredOnEveryWidth) {
    struct Case {
        double width, left, right;
    } cases[] = {{320, 74, 246}, {375, 101.5, 273.5}};
    for (const auto& c : cases) {
        // The title takes its place from the screen when it is created, so the screen is set
        // first.
        platform::Device::setScreen({c.width, 667, 2});
        auto title = CallLogTitleView::createCallLogTitle(false);
        EXPECT_EQ(c.left, title->frame().origin.x);
        EXPECT_EQ(c.right, title->frame().origin.x + title->frame().size.width);
        EXPECT_EQ(20, title->frame().origin.y);
        EXPECT_EQ("Recent calls", title->titleLabel()->text());
    }
    auto other = CallLogTitleView::initWithFrameWithTitle({0, 0, 172, 45}, "Missed calls");
    // The text passed in does not reach the label, which keeps its fixed title.
    EXPECT_EQ("Recent calls", other->titleLabel()->text());
    EXPECT_EQ((platform::Rect{0, 0, 172, 45}), other->titleLabel()->frame());
}
