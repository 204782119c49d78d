/*
 * Drives the contact info page and its parts through fake devices, address-book entries and
 * injected touches, then compares frames, alphas, titles and recorded calls with worked-out
 * numbers. Some tests build the header, bar or button strip alone; the others fill a page with
 * rows, show it in the fixture's window and act on it there. Screen size and system version feed
 * the layout, so they are set before the views they affect are built. Row arrays are likewise
 * settled before the page is shown. What the page passes on ends up in the opener's list, which
 * the tests compare as a whole, order included.
 */
#include <gtest/gtest.h>

#include "ContactPagesFixture.h"
#include "app/contactpage/ContactInfoButtonModel.h"
#include "app/contactpage/ContactInfoModelUtil.h"
#include "app/contactpage/ContactInfoUtil.h"
#include "app/contacts/Favorites.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/controls/ScrollViewButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextMeasurer.h"

namespace {

using platform::Value;

std::shared_ptr<ContactInfoModel> numberModel(const std::string& number = "02087654321") {
    return ContactInfoModelUtil::getContactInfoModelByPhoneNumber(number);
}

// Builds a row by hand, so a test can choose its type and text without storing matching data in
// the address book.
std::shared_ptr<ContactInfoCellModel> cellModel(int32_t type, std::string text, std::string sub = "label") {
    auto m = std::make_shared<ContactInfoCellModel>();
    m->cellType = type;
    m->mainStr = std::move(text);
    m->subStr = std::move(sub);
    return m;
}

// Adds ready-made contacts and pages to the window fixture. A test stores a person, builds the
// page from the returned id, may replace its row arrays, and only then shows it.
class ContactInfoPageTest : public ContactPagesTest {
protected:
    // Stores a person with a name, a company and a single mobile number. The returned record id is
    // the key for every later model lookup.
    int32_t addContact() {
        return addPerson([](ab::Person& p) {
            p.setText(ab::kPersonFirstNameProperty, "Ann");
            p.setText(ab::kPersonOrganizationProperty, "Co");
            p.setMultiValue(ab::kPersonPhoneProperty, multi({{ab::kPhoneMobileLabel, Value("13800138000")}}));
        });
    }
    // Fills the page with its three inputs for one person: the header's model, the number rows and
    // the remaining rows. The page is not yet shown, so a caller can still change the arrays.
    std::shared_ptr<ContactInfoViewController> contactPage(int32_t id) {
        auto page = std::make_shared<ContactInfoViewController>();
        page->setDelegate(opener_);
        page->infoModel = ContactInfoModelUtil::getContactInfoModelByPersonId(id);
        page->numberArray = ContactInfoModelUtil::getPhoneNumberArrayByPersonId(id);
        page->subArray = ContactInfoModelUtil::getSubArrayByPersonId(id);
        return page;
    }
    // One scroll step of the table by dy points (negative pulls down).
    static void scrollBy(ContactInfoViewController& page, double dy) {
        // The step is added to the offset the table holds now, so consecutive calls act like the
        // moves of one drag.
        auto table = page.tableView();
        table->setContentOffset({0, table->contentOffset().y + dy});
    }
    // The header's current height is the measure of how far it is open, and the drag test reads it
    // after each step.
    static double headerHeight(const ContactInfoViewController& page) { return page.mainView()->frame().size.height; }
};

// Checks the button list first as plain data and then as laid-out views, for a stored contact and
// for a bare number.
TEST_F(ContactInfoPageTest, ShortcutButtonsFollowTheSubjectAndTheFavouriteStore) {
    const int32_t id = addContact();
    auto contact = ContactInfoModelUtil::getContactInfoModelByPersonId(id);
    // Flattens each button to pictogram, title and tag, so one comparison covers the content and
    // the order of the whole list.
    auto glyphs = [](const ContactInfoModel& m) {
        std::vector<std::tuple<std::string, std::string, int>> out;
        for (const auto& b : ContactInfoButtonView::generateArray(m))
            out.emplace_back(b->iconStr, b->titleStr, b->buttonTag);
        return out;
    };
    using G = std::vector<std::tuple<std::string, std::string, int>>;
    // A contact's buttons carry tags 0 to 3 and a bare number's carry 4 to 6. The ranges do not
    // overlap, so the tag alone tells the delegate which button of which kind of page was pressed.
    EXPECT_EQ((G{{"a", "contact_info_call_log", 0},
                 {"d", "detail_shortcut_gesture", 1},
                 {"b", "detail_shortcut_share", 2},
                 {"e", "detail_shortcut_favor", 3}}),
              glyphs(*contact));
    EXPECT_EQ((G{{"a", "contact_info_call_log", 4}, {"c", "Copy", 5}, {"b", "Share", 6}}), glyphs(*numberModel()));

    // The strip: equal widths filling it; a rebuild follows the store.
    auto stripView = ContactInfoButtonView::initWithFrameAndInfoModel({0, 0, 320, 60}, *contact);
    auto& strip = *stripView;
    ASSERT_EQ(4u, strip.subviews().size());
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ((platform::Rect{80.0 * i, 0, 80, 60}), strip.subviews()[i]->frame());
    // The store changes before the refresh, because the rebuilt strip takes its favourite state
    // from there. The fourth button then shows \"f\" instead of \"e\" but keeps tag 3.
    ASSERT_TRUE(Favorites::addFavoriteByRecordId(id));
    strip.refreshButtonView(*contact);
    ASSERT_EQ(4u, strip.subviews().size());
    auto fourth = strip.subviews()[3];
    EXPECT_EQ(3, fourth->tag());
    // The pictogram is expected as the last but one subview of the button. With fewer than two
    // subviews the unsigned index wraps round and at() throws instead of reading out of range.
    auto glyph = std::dynamic_pointer_cast<platform::Label>(fourth->subviews().at(fourth->subviews().size() - 2));
    ASSERT_TRUE(glyph);
    EXPECT_EQ("f", glyph->text());
    auto numberStripView = ContactInfoButtonView::initWithFrameAndInfoModel({0, 0, 320, 60}, *numberModel());
    auto& numberStrip = *numberStripView;
    ASSERT_EQ(3u, numberStrip.subviews().size());
    // 320 / 3 has no exact binary value, so this width is compared with a tolerance, unlike the
    // even 80 of four buttons.
    EXPECT_NEAR(320.0 / 3, numberStrip.subviews()[2]->frame().size.width, 1e-9);
    EXPECT_EQ(6, numberStrip.subviews()[2]->tag());
}

// Works with real touch positions, so the page has to be in the window and laid out before any
// centre is computed.
TEST_F(ContactInfoPageTest, APressReportsItsTagOnceAndADraggedOutTouchNothing) {
    show(contactPage(addContact()));
    // The page was handed over as a temporary, so the test gets it back from the window's root.
    auto buttons = std::static_pointer_cast<ContactInfoViewController>(window_->rootViewController())
                       ->mainView()
                       ->buttonView()
                       ->subviews();
    const auto share = centreOnScreen(*buttons[2]);
    platform::EventInjector::tap(share);
    EXPECT_EQ((std::vector<std::string>{"onButtonPressed:2"}), opener_->calls);

    // The touch starts on the first button and is lifted 200 points above the share button,
    // outside both. The count staying at 1 shows that neither of them reported a press.
    const int touch = platform::EventInjector::touchDown(centreOnScreen(*buttons[0]));
    platform::EventInjector::touchMove(touch, {share.x, share.y - 200});
    platform::EventInjector::touchUp(touch);
    EXPECT_EQ(1u, opener_->calls.size());

    // The photo and the bar's two buttons.
    auto page = std::static_pointer_cast<ContactInfoViewController>(window_->rootViewController());
    platform::EventInjector::tap(centreOnScreen(*page->mainView()->iconButton()));
    platform::EventInjector::tap(centreOnScreen(*page->headerView()->backButton()));
    platform::EventInjector::tap(centreOnScreen(*page->headerView()->headerButton()));
    // The list was not cleared in between, so the first tap's entry still leads it and the three
    // new calls follow in tap order.
    EXPECT_EQ((std::vector<std::string>{"onButtonPressed:2", "onIconButtonAction", "popViewController",
                                        "onRightButtonAction"}),
              opener_->calls);
}

// Resizes one header by hand and calls doViewShrunk after each new frame, since that call derives
// positions, scale and alphas from the current height.
TEST_F(ContactInfoPageTest, HeaderCollapsesIntoTheBarOnTheDefaultScreen) {
    // 320 × 568 at 8.4: expanded 260, collapsed 65.
    auto model = numberModel();
    auto view = ContactInfoMainView::initWithFrameInfoModel({0, 0, 320, ContactInfoMainView::expandedHeight()}, *model);
    EXPECT_EQ(260, ContactInfoMainView::expandedHeight());
    EXPECT_EQ(65, ContactInfoMainView::collapsedHeight());
    EXPECT_EQ(144, view->firstLabelHeight());
    // At full height nothing has shrunk, so the call must leave the name at 144, the second line
    // opaque and the photo at scale 1.
    view->doViewShrunk();
    EXPECT_EQ(144, view->firstLabel()->frame().origin.y);
    EXPECT_EQ(1, view->secondLabel()->alpha());
    EXPECT_EQ(1, view->iconButton()->transform().a);

    // Shrunk by the photo's radius: the photo is gone, the lines still rise.
    view->setFrame({0, 0, 320, 260 - view->iconRadius()});
    view->doViewShrunk();
    EXPECT_EQ(0, view->iconButton()->transform().a);
    // The name has risen by 43 from its open position of 144, to 101, at the moment the photo's
    // scale reaches 0.
    EXPECT_EQ(144 - 43, view->firstLabel()->frame().origin.y);

    // Collapsed: shrink 195, travel 110.5; the name sits in the bar, the rest has faded.
    view->setFrame({0, 0, 320, 65});
    view->doViewShrunk();
    // 144 - 110.5 = 33.5. The header lost 195 points of height but the name travels only 110.5, so
    // it stops inside the 65-point bar.
    EXPECT_EQ(33.5, view->firstLabel()->frame().origin.y);
    EXPECT_EQ(33.5 + 26, view->secondLabel()->frame().origin.y);
    EXPECT_EQ(0, view->secondLabel()->alpha());
    EXPECT_EQ(0, view->buttonView()->alpha());
    // Open, the strip starts at 260 - 60 = 200, which is 30 below the second line at 170. That gap
    // is kept while everything rises, giving 33.5 + 26 + 30 = 89.5, the same as 200 - 110.5.
    EXPECT_EQ(33.5 + 26 + (260 - 60 - 170), view->buttonView()->frame().origin.y);

    // Below version 7 the bar is 45 high and starts at the top.
    platform::Device::setSystemVersion("6.1");
    // The heights are worked out from the version at the time of the call, so they drop by 20 here
    // without a new view. The version is put back to 8.4 before the wider screen is tried.
    EXPECT_EQ(240, ContactInfoMainView::expandedHeight());
    EXPECT_EQ(45, ContactInfoMainView::collapsedHeight());
    EXPECT_EQ(45, headerBarHeight());
    platform::Device::setSystemVersion("8.4");
    EXPECT_EQ(65, headerBarHeight());

    // A tall screen collapsed: the computed alpha is below 0, shown transparent.
    platform::Device::setScreen({375, 667, 2});
    auto tall = ContactInfoMainView::initWithFrameInfoModel({0, 0, 375, 280}, *model);
    tall->setFrame({0, 0, 375, 65});
    tall->doViewShrunk();
    EXPECT_EQ(0, tall->secondLabel()->alpha());
    EXPECT_EQ(53, tall->iconRadius());
}

TEST_F(ContactInfoPageTest, PersonColoursTitlesAndPictures) {
    // Builds a header for a bare model with just an id and a type. No person has to exist, as the
    // colour depends on the id.
    auto colourOf = [](int32_t id) {
        ContactInfoModel m;
        m.personId = id;
        m.infoType = ContactInfoModel::kKnownContact;
        return ContactInfoMainView::initWithFrameInfoModel({0, 0, 320, 260}, m)->backgroundColor();
    };
    // Ids 7 and 1 share a colour, so a colour does not identify a person. A negative id is
    // coloured like id 0.
    EXPECT_EQ(colourOf(7), colourOf(1));
    EXPECT_EQ(colourOf(0), colourOf(-1));
    EXPECT_EQ(ContactInfoUtil::personColor(0), colourOf(-1));
    EXPECT_NE(colourOf(1), colourOf(0));

    auto number = numberModel();
    auto barView = ContactInfoHeaderView::initWithFrameAndInfoModel({0, 0, 320, 65}, *number);
    auto& bar = *barView;
    EXPECT_EQ("Save", bar.headerButton()->currentTitle().value_or(""));
    // The right button is 50 wide and ends at the bar's edge, 320 - 50 = 270. It starts below the
    // top 20 points and fills the remaining 45 of 65.
    EXPECT_EQ((platform::Rect{270, 20, 50, 45}), bar.headerButton()->frame());
    EXPECT_TRUE(bar.backButton()->currentImage());
    ContactInfoModel other;
    // A type that is not a known contact falls back to \"Save\". Only the switch to kKnownContact
    // below turns the same bar's title into \"Edit\".
    other.infoType = 5;
    bar.refreshHeaderView(other);
    EXPECT_EQ("Save", bar.headerButton()->currentTitle().value_or(""));
    other.infoType = ContactInfoModel::kKnownContact;
    bar.refreshHeaderView(other);
    EXPECT_EQ("Edit", bar.headerButton()->currentTitle().value_or(""));

    // No own photo: the default picture, no background picture.
    auto header = ContactInfoMainView::initWithFrameInfoModel({0, 0, 320, 260}, *number);
    EXPECT_TRUE(header->bgView()->isHidden());
    EXPECT_TRUE(isDefaultPhoto(header->imageView()->image()));
}

// Brings the header to a chosen height in small scroll steps, releases the drag there and checks
// which end it snaps to, along with the scroll-enable notices sent on the way.
TEST_F(ContactInfoPageTest, DragsSnapTheHeaderOpenOrShut) {
    platform::Device::setScreen({375, 667, 2});
    const int32_t id = addContact();
    auto page = contactPage(id);
    // Twelve more rows of 66 points make 792, more than the 667-point screen, so the table still
    // has rows to scroll once the header is shut.
    for (int i = 0; i < 12; ++i) page->subArray.push_back(cellModel(ContactInfoCellModel::kEmail, "row"));
    show(page);
    EXPECT_EQ(280, page->fullHeight());
    EXPECT_EQ(65, page->shrunkHeight());
    ASSERT_EQ(280, headerHeight(*page));
    EXPECT_EQ(280, page->tableView()->frame().origin.y);

    std::vector<bool> posted;
    // The observer writes into a local vector by reference, so it has to be removed before the
    // test ends.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        nullptr, N_SCROLL_ENABLE, nullptr, [&](const platform::Notification& n) {
            posted.push_back(n.userInfo.dictionaryValue().at(KEY_SCROLL).boolValue());
        });

    struct Case {
        bool opening;  // the last steps pulled the header open
        double releasedAt;
        double snapsTo;
    };
    // The header spans 280 - 65 = 215 points, and the turning point depends on the direction.
    // While opening, 151 falls shut and 152 goes on to open; while closing, 216 springs back open
    // and 215.5 goes shut.
    for (const Case& c : std::vector<Case>{{true, 152, 280}, {true, 151, 65}, {false, 216, 280}, {false, 215.5, 65}}) {
        // Two steps towards the release point, in the case's direction.
        scrollBy(*page, headerHeight(*page) - (c.opening ? c.releasedAt - 20 : c.releasedAt + 20));
        // For the first case the step before took the header from 280 to 132, and two pulls of 10
        // bring it to 142 and 152. The last moves thus run in the case's direction, which
        // scrollDown reports.
        scrollBy(*page, c.opening ? -10 : 10);
        scrollBy(*page, c.opening ? -10 : 10);
        ASSERT_EQ(c.releasedAt, headerHeight(*page));
        ASSERT_EQ(c.opening, page->scrollDown());
        posted.clear();
        page->scrollViewWillBeginDragging(*page->tableView());
        page->scrollViewDidEndDragging(*page->tableView(), false);
        // Beginning and ending the drag give one false and one true at once. The second true
        // checked below comes only after the clock has run past the snap.
        EXPECT_EQ((std::vector<bool>{false, true}), posted);
        // Runs the clock slightly past the snap's duration, so the heights read next are final and
        // not those of a frame in mid-animation.
        platform::EventInjector::advanceClock(ContactInfoViewController::kSnapDuration + 0.05);
        EXPECT_EQ(c.snapsTo, headerHeight(*page)) << c.releasedAt;
        EXPECT_EQ(c.snapsTo, page->tableView()->frame().origin.y);
        EXPECT_EQ((std::vector<bool>{false, true, true}), posted) << c.releasedAt;
        // Back to fully open for the next case.
        scrollBy(*page, -(280 - headerHeight(*page)));
    }
    platform::NotificationCenter::defaultCenter().removeObserverToken(token);

    // Fully open, pulled further: the header stays; shut, pushed further: the rows scroll.
    scrollBy(*page, -30);
    EXPECT_EQ(280, headerHeight(*page));
    // 30 takes back the extra pull, and 400 is more than the 215 points needed to shut the header.
    scrollBy(*page, 30 + 400);
    EXPECT_EQ(65, headerHeight(*page));
    scrollBy(*page, 50);
    EXPECT_EQ(65, headerHeight(*page));
    EXPECT_LT(0, page->tableView()->contentOffset().y);
}

// Rows are their text height plus 46, with the text height kept between 20 and 100. One line gives
// 20 + 46 = 66 and the thirty-line note 100 + 46 = 146.
TEST_F(ContactInfoPageTest, RowsHeightsLinesAndCopy) {
    platform::Device::setScreen({375, 667, 2});
    const int32_t id = addContact();
    auto page = contactPage(id);
    const std::string twoLines = "A note that is long enough to wrap onto a second line here";
    page->subArray = {cellModel(ContactInfoCellModel::kEmail, "a@b.c"),
                      cellModel(ContactInfoCellModel::kNote, twoLines),
                      cellModel(ContactInfoCellModel::kNote, std::string(40, 'x') + std::string(800, ' ') + "y z")};
    std::string longNote;
    for (int i = 0; i < 30; ++i) longNote += "line " + std::to_string(i) + "\n";
    page->subArray[2]->mainStr = longNote;
    show(page);
    auto table = page->tableView();
    ASSERT_EQ(2, table->numberOfSections());
    EXPECT_EQ(66, page->heightForRowAtIndexPath(*table, {0, 0}));
    EXPECT_EQ(66, page->heightForRowAtIndexPath(*table, {0, 1}));
    EXPECT_EQ(66, page->heightForRowAtIndexPath(*table, {1, 0}));
    // Two lines measure what the font map's metrics give; the row follows them.
    const platform::Font light =
        platform::Font::fontWithName("Helvetica-Light", 17).value_or(platform::Font::systemFont(17));
    // Measures the text as the cell is expected to, in the same font and 32 points narrower than
    // the screen, so the expected height follows the installed font instead of a fixed number.
    const double twoLineHeight = ContactInfoCell::textHeightForMeasured(
        platform::TextMeasurer::shared().sizeOfText(twoLines, light, 375 - 32).height);
    // Makes sure the text really wrapped; if it fitted on one line, the row check after it would
    // say nothing about two lines.
    EXPECT_LT(30, twoLineHeight);
    EXPECT_EQ(twoLineHeight + 46, page->heightForRowAtIndexPath(*table, {1, 1}));
    EXPECT_EQ(146, page->heightForRowAtIndexPath(*table, {1, 2}));
    EXPECT_EQ(0, page->heightForHeaderInSection(*table, 0));
    // The 20-point spacer separates the second section from the numbers; the first section has
    // none.
    EXPECT_EQ(20, page->heightForHeaderInSection(*table, 1));

    // Measured heights: a line of 20 or less gives 20, 40.2 rounds up to 41 (a row of 87),
    // anything above 100 stops at 100 (146).
    for (const auto& [measured, text] : std::vector<std::pair<double, double>>{
             {15.5, 20}, {20, 20}, {20.4, 21}, {40.2, 41}, {41, 41}, {100, 100}, {250, 100}})
        EXPECT_EQ(text, ContactInfoCell::textHeightForMeasured(measured)) << measured;
    // The two-line value: second line 26 and bottom line 2.5 above the row's end.
    auto cell = std::static_pointer_cast<ContactInfoCell>(page->cellForRowAtIndexPath(*table, {1, 1}));
    EXPECT_EQ(twoLineHeight, cell->mainLabel()->frame().size.height);
    EXPECT_EQ(twoLineHeight + 46 - 26, cell->subLabel()->frame().origin.y);
    EXPECT_EQ(twoLineHeight + 46 - 2.5, cell->bottomLine()->frame().origin.y);
    // A one-line value: second line at 40, bottom line at 63.5.
    auto oneLine = std::static_pointer_cast<ContactInfoCell>(page->cellForRowAtIndexPath(*table, {1, 0}));
    // The same distances from the row's end hold for one line: 66 - 26 = 40 and 66 - 2.5 = 63.5.
    EXPECT_EQ(40, oneLine->subLabel()->frame().origin.y);
    EXPECT_EQ(63.5, oneLine->bottomLine()->frame().origin.y);
    // The last row of each section has no bottom line.
    EXPECT_FALSE(std::static_pointer_cast<ContactInfoCell>(page->cellForRowAtIndexPath(*table, {0, 0}))
                     ->bottomLine()
                     ->isHidden());
    EXPECT_TRUE(std::static_pointer_cast<ContactInfoCell>(page->cellForRowAtIndexPath(*table, {0, 1}))
                    ->bottomLine()
                    ->isHidden());
    EXPECT_TRUE(std::static_pointer_cast<ContactInfoCell>(page->cellForRowAtIndexPath(*table, {1, 2}))
                    ->bottomLine()
                    ->isHidden());

    // A long press on FaceTime offers Copy of "FaceTime".
    table->layoutIfNeeded();
    // Taken from the table and not from the page, because the press needs the cell that is
    // actually laid out on screen.
    auto faceTime = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(faceTime);
    platform::EventInjector::longPress(centreOnScreen(*faceTime), 1.0);
    auto& menu = platform::EditMenu::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(std::vector<std::string>{"Copy"}, menu.visibleTitles());
    EXPECT_TRUE(menu.tapItem("Copy"));
    EXPECT_EQ("FaceTime", platform::Pasteboard::general().string().value_or(""));
    EXPECT_FALSE(page->isFirstResponder());
    // The menu is shared by the whole process, so it is hidden again before the next test.
    menu.setMenuVisible(false);
}

// Compares what each label draws with what its full text would need, so that a value is either
// whole or visibly cut with an ellipsis.
TEST_F(ContactInfoPageTest, NoValueLosesCharactersWithoutAnEllipsis) {
    platform::Device::setScreen({320, 568, 2});
    const int32_t id = addContact();
    auto page = contactPage(id);
    std::string longNote;
    for (int i = 0; i < 30; ++i) longNote += "line " + std::to_string(i) + "\n";
    // The 20-digit number can be shrunk to fit one line, while 60 digits are too many even so and
    // have to be cut.
    page->numberArray = {cellModel(ContactInfoCellModel::kPhoneNumber, "01088886666123456789"),
                         cellModel(ContactInfoCellModel::kPhoneNumber, std::string(60, '8')),
                         cellModel(ContactInfoCellModel::kFaceTime, "FaceTime")};
    page->subArray = {cellModel(ContactInfoCellModel::kNote, "A note that is long enough to wrap onto a second line"),
                      cellModel(ContactInfoCellModel::kNote, longNote)};
    show(page);
    auto table = page->tableView();
    struct Case {
        platform::IndexPath at;
        bool whole;  // every character shows; otherwise the last shown line ends in "…"
    };
    for (const Case& c :
         {Case{{0, 0}, true}, Case{{0, 1}, false}, Case{{0, 2}, true}, Case{{1, 0}, true}, Case{{1, 1}, false}}) {
        SCOPED_TRACE(std::to_string(c.at.section) + "." + std::to_string(c.at.row));
        auto cell = std::static_pointer_cast<ContactInfoCell>(page->cellForRowAtIndexPath(*table, c.at));
        const auto& label = *cell->mainLabel();
        const auto style = label.effectiveStyle();
        const double width = label.frame().size.width;
        auto all = style;
        // Zero lifts the line limit, so the first measurement covers the whole text and the second
        // only the lines the label may draw.
        all.numberOfLines = 0;
        const double needed = platform::TextMeasurer::shared().sizeOfText(label.text(), all, width).height;
        const double shown = platform::TextMeasurer::shared().sizeOfText(label.text(), style, width).height;
        // What the label draws fits its frame, and the row holds the label.
        EXPECT_LE(shown, label.frame().size.height + 0.5);
        EXPECT_LE(label.frame().origin.y + label.frame().size.height, page->heightForRowAtIndexPath(*table, c.at));
        if (c.whole) {
            EXPECT_LE(needed, label.frame().size.height + 0.5);
        } else {
            // A larger need than what is drawn proves that text was cut, and the tail mode is what
            // puts the ellipsis at the end of it.
            EXPECT_GT(needed, shown);
            EXPECT_EQ(platform::LineBreakMode::TruncatingTail, style.lineBreakMode);
        }
    }
    // The 20-digit number keeps one line in a smaller font, not below half the size.
    auto number = std::static_pointer_cast<ContactInfoCell>(page->cellForRowAtIndexPath(*table, {0, 0}));
    EXPECT_LT(number->mainLabel()->fittedFont().pointSize(), 17);
    // 8.5 is half of the normal 17 points, the lower limit for shrinking.
    EXPECT_GE(number->mainLabel()->fittedFont().pointSize(), 8.5);
}

// Uses a page for a bare number, which has no stored person behind it, and follows its single row
// through taps, reuse and release.
TEST_F(ContactInfoPageTest, RowsTapsAndTheMessageButtonGoToTheOpener) {
    auto page = std::make_shared<ContactInfoViewController>();
    page->setDelegate(opener_);
    page->infoModel = numberModel();
    page->numberArray = ContactInfoModelUtil::getPhoneNumberArrayByPhoneNumber("02087654321");
    show(page);
    auto table = page->tableView();
    ASSERT_EQ(1, table->numberOfSections());  // a number: no spacer, no second section
    table->layoutIfNeeded();
    auto row = std::static_pointer_cast<ContactInfoCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->rightButton()->isHidden());
    EXPECT_FALSE(row->rightMiddleIcon()->isHidden());
    EXPECT_EQ("i", row->rightButton()->currentTitle().value_or(""));
    EXPECT_EQ("z", row->rightMiddleIcon()->text());
    platform::EventInjector::tap(centreOnScreen(*row->rightButton()));
    platform::EventInjector::tap(centreOnScreen(*row->mainLabel()));
    // Each tap gives exactly one entry, so pressing the row's button does not select the row as
    // well.
    EXPECT_EQ((std::vector<std::string>{"onCellRightButtonPressed:02087654321", "onSelectCell:02087654321"}),
              opener_->calls);

    // A reused phone cell shown for an e-mail row loses its pictograms and widens.
    row->refreshView(cellModel(ContactInfoCellModel::kEmail, "a@b.c"));
    EXPECT_TRUE(row->rightButton()->isHidden());
    EXPECT_TRUE(row->rightMiddleIcon()->isHidden());
    // Without the button and the mark the text may use the full row, 320 - 32 = 288.
    EXPECT_EQ(320 - 32, row->mainLabel()->frame().size.width);
    // FaceTime: the mark does not take the touch.
    row->refreshView(cellModel(ContactInfoCellModel::kFaceTime, "FaceTime"));
    EXPECT_EQ("k", row->rightButton()->currentTitle().value_or(""));
    EXPECT_FALSE(row->rightButton()->isUserInteractionEnabled());

    // Released: the opener hears of it.
    opener_->calls.clear();
    // The window and the local pointer both own the page, so both have to let go before it is
    // destroyed. The list was cleared first, so the release notice must be its only entry.
    window_->setRootViewController(nullptr);
    page.reset();
    row.reset();
    table.reset();
    EXPECT_EQ(std::vector<std::string>{"deallocTheController"}, opener_->calls);
}

}  // namespace
