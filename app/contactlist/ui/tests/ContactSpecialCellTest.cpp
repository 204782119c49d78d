// The special-section row: its badge by count and the taps it reports.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/contactlist/ui/ContactSpecialCell.h"
#include "app/contacts/ContactSpecialInfo.h"
#include "app/contacts/tests/ContactFixture.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

class RecordingDelegate : public ContactSpecialCellDelegate {
public:
    // Every report is appended, so a tap reported twice shows up as a second entry.
    void onButtonPressed(int32_t type) override { pressed.push_back(type); }
    std::vector<int32_t> pressed;
};

// The type is fixed at 1, which is the value the tap test expects back; only the count varies
// between cases.
std::shared_ptr<ContactSpecialInfo> entry(int32_t number) {
    auto e = std::make_shared<ContactSpecialInfo>();
    e->type = 1;
    e->mainTitle = "Zuvi好友";
    e->subTitle = "通讯录中的他们都在用Zuvi电话";
    e->number = number;
    return e;
}

class ContactSpecialCellTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        // A fake clock replaces the real one before the cell is made, so no time-dependent step
        // depends on how fast the test runs.
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        cell_ = ContactSpecialCell::initWithStyle(platform::TableViewCellStyle::Default, std::string("special_contact"),
                                                  delegate_, entry(7));
    }
    void TearDown() override {
        // Cell and window are let go before the base fixture tears down what lies beneath them.
        cell_.reset();
        window_.reset();
        ContactTest::TearDown();
    }
    std::shared_ptr<ContactSpecialCell> cell_;
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
    std::shared_ptr<platform::Window> window_;
};

TEST_F(ContactSpecialCellTest, BadgeShowsTheCountCappedAndHidesAtZero) {
    EXPECT_EQ("Zuvi好友", cell_->mainLabel()->text());
    EXPECT_EQ((platform::Rect{9, 8, 40, 40}), cell_->imageView()->frame());  // 320 × 568
    struct Case {
        int32_t number;
        const char* text;
        double size;
        bool hidden;
    };
    // One digit is drawn at 12 points and more digits at 10. Counts above three digits are capped,
    // so 1000 reads "999". Zero still sets the text "0" but hides the badge image.
    for (const Case& c :
         {Case{7, "7", 12, false}, Case{42, "42", 10, false}, Case{1000, "999", 10, false}, Case{0, "0", 12, true}}) {
        SCOPED_TRACE(c.number);
        cell_->setData(entry(c.number));
        EXPECT_EQ(c.text, cell_->numberLabel()->text());
        EXPECT_DOUBLE_EQ(c.size, cell_->numberLabel()->font().pointSize());
        EXPECT_EQ(c.hidden, cell_->numberImageView()->isHidden());
    }
    // A visible badge comes first, so that the hiding checked below is the work of the null entry
    // and not left over from the zero case.
    cell_->setData(entry(5));
    cell_->setData(nullptr);  // no entry: type 0, badge hidden, texts kept
    EXPECT_EQ(0, cell_->type());
    EXPECT_TRUE(cell_->numberImageView()->isHidden());
    EXPECT_EQ("Zuvi好友", cell_->mainLabel()->text());
}

TEST_F(ContactSpecialCellTest, AStillTapReportsTheTypeAMovedOneNothing) {
    window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
    window_->makeKeyAndVisible();
    // The frame spans y 100 to 156, which makes {160, 128} the middle of the row.
    cell_->setFrame({0, 100, 320, 56});
    window_->addSubview(cell_);
    platform::EventInjector::tap({160, 128});
    EXPECT_EQ((std::vector<int32_t>{1}), delegate_->pressed);

    // Both ends of the pan lie inside the row, so it is the movement, not leaving the row, that
    // stops the report.
    platform::EventInjector::pan({160, 120}, {170, 130});  // moved: nothing, the flag cleared
    EXPECT_EQ(1u, delegate_->pressed.size());
    EXPECT_FALSE(cell_->onTouchMove());

    // The touch is moved before it is cancelled, because only a move can raise the flag whose
    // clearing is checked.
    const int touch = platform::EventInjector::touchDown({160, 120});
    platform::EventInjector::touchMove(touch, {165, 125});
    platform::EventInjector::touchCancel(touch);  // a cancelled touch clears the flag too
    EXPECT_FALSE(cell_->onTouchMove());
    // A fresh still tap must report again, which proves that neither the pan nor the cancelled
    // touch left the row blocked.
    platform::EventInjector::tap({160, 128});
    EXPECT_EQ((std::vector<int32_t>{1, 1}), delegate_->pressed);
}

}  // namespace
