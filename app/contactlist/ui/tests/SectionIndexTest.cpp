// The index bar's touches and keys, and the group tile's looks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/contactlist/ui/GroupImageView.h"
#include "app/contactlist/ui/SectionIndexView.h"
#include "app/contacts/tests/ContactFixture.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {

// Sends touches at known heights to an index bar in a window and compares the complete list of
// what its delegate was told. The four delegate calls append to one list, so a comparison checks
// their order and number as well as the keys. A key without a prefix comes from
// beginNavigateSection, while move would add "move " in front; the expected drag has plain keys
// throughout. The last test leaves the bar aside and checks the layout and restyling of a group
// tile.
class RecordingOwner : public SectionIndexDelegate {
public:
    void addClearView() override { said.push_back("clear"); }
    void beginNavigateSection(const std::string& key) override { said.push_back(key); }
    void move(const std::string& key) override { said.push_back("move " + key); }
    void endNavigateSection() override { said.push_back("end"); }
    std::vector<std::string> said;
};

using Said = std::vector<std::string>;

class SectionIndexTest : public ContactTest {
protected:
    void SetUp() override {
        ContactTest::SetUp();
        platform::Clock::install(std::make_shared<platform::FakeClock>(1'700'000'000.0));
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        // The bar is 290 high for 29 keys, so a key takes 10. The helper at() adds the bar's top
        // of 100 to y and uses x = 308, the middle of the 24 wide bar.
        bar_ = SectionIndexView::initSectionIndexView({296, 100, 24, 290});
        bar_->setDelegate(owner_);
        window_->addSubview(bar_);
    }
    void TearDown() override {
        bar_.reset();
        window_.reset();
        ContactTest::TearDown();
    }
    // A point of the bar at that y, in the window.
    static platform::Point at(double y) { return {308, 100 + y}; }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<SectionIndexView> bar_;
    std::shared_ptr<RecordingOwner> owner_ = std::make_shared<RecordingOwner>();
};

TEST_F(SectionIndexTest, TouchesReportTheKeyUnderTheFinger) {
    EXPECT_EQ(29u, bar_->keys().size());
    EXPECT_DOUBLE_EQ(10, bar_->constvalue());
    struct Case {
        double y;
        const char* key;
    };
    // Dividing y by 10 gives the index: 5 is key 0, 15 is key 1, 25 is key 2 and 284 is key 28,
    // the last.
    for (const Case& c : {Case{5, "♡"}, Case{15, "#"}, Case{25, "A"}, Case{284, "*"}}) {
        SCOPED_TRACE(c.y);
        owner_->said.clear();
        platform::EventInjector::tap(at(c.y));
        EXPECT_EQ((Said{c.key, "clear", "end"}), owner_->said);
        // Lifting the finger resets the section, so no key stays current between touches.
        EXPECT_EQ(-1, bar_->current_section());
    }
    // Heights outside the keys are clamped: -3 gives the first key, and 290, which would divide to
    // 29, gives 28.
    EXPECT_EQ(0, bar_->indexForY(-3));
    EXPECT_EQ(28, bar_->indexForY(290));  // the bottom edge is the last key
}

TEST_F(SectionIndexTest, DragsReportEachNewKeyOnceAndNothingOffTheBar) {
    const int touch = platform::EventInjector::touchDown(at(25));  // A
    // 25 and 28 both fall in key 2, so this move adds nothing to the list; 36 is key 3.
    platform::EventInjector::touchMove(touch, at(28));             // still A
    platform::EventInjector::touchMove(touch, at(36));             // B
    platform::EventInjector::touchMove(touch, at(-20));            // above the bar: nothing
    // Leaving the bar keeps the last section, B at index 3, instead of resetting it.
    EXPECT_EQ(3, bar_->current_section());
    // The edge still counts as on the bar and reports the last key, while 320 is past it and is
    // ignored.
    platform::EventInjector::touchMove(touch, at(290));  // exactly the bottom edge
    platform::EventInjector::touchMove(touch, at(320));  // below the bar: nothing
    platform::EventInjector::touchUp(touch);
    EXPECT_EQ((Said{"A", "clear", "B", "*", "end"}), owner_->said);

    // A new touch on the key reported last reports it again; clear always ends.
    owner_->said.clear();
    platform::EventInjector::tap(at(285));
    bar_->clear();
    // The first end comes from lifting the finger, the second from clear, which reports it even
    // with no touch in progress.
    EXPECT_EQ((Said{"*", "clear", "end", "end"}), owner_->said);
}

TEST_F(SectionIndexTest, GroupTileAppliesTheLookOfItsState) {
    ZVDialerResourceManager::sharedManager();
    auto tile = GroupImageView::initWithFrameIsUngrouped({0, 0, 100, 80}, true);
    tile->setGropupName("Family");
    EXPECT_EQ("Family", tile->group_name_label()->text());
    // The label is inset by 10 on each side of the 100 by 80 tile, while the image fills it.
    EXPECT_EQ((platform::Rect{10, 10, 80, 60}), tile->group_name_label()->frame());
    EXPECT_EQ((platform::Rect{0, 0, 100, 80}), tile->group_image_view()->frame());
    // A style name that is not defined is still reported as handled.
    EXPECT_TRUE(tile->selfSkinChange("no_such_style"));
    // Red serves as a marker: applying the style again would overwrite it, so its presence or
    // absence shows whether that happened.
    tile->group_name_label()->setTextColor(platform::Color::redColor());
    tile->setSelected(false);  // the same state: nothing re-applied
    EXPECT_EQ(platform::Color::redColor(), tile->group_name_label()->textColor());
    tile->setSelected(true);  // a new state re-reads the style
    EXPECT_NE(platform::Color::redColor(), tile->group_name_label()->textColor());
}

}  // namespace
