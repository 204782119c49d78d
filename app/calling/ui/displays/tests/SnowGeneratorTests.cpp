/*
 * Offers a background toast and a picture folder on a temporary device, then checks what the
 * generator reads from them and how its flakes start, fall and are reused. A test calls folder and
 * offer before generator, because the set is read during construction. Tests of exact positions
 * script the draws one by one, the others use a fixed seed, and the fake clock moves falls to
 * their end without real waiting.
 */
#include <unistd.h>

#include <deque>
#include <random>

#include "app/calling/ui/displays/SnowGenerator.h"
#include "app/presentation/PresentHistory.h"
#include "app/presentation/tests/RulesFixture.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Animator.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using platform::Files;

namespace {

// Draws handed out in order, then zeros.
struct ScriptedRandom {
    // Shared, so a test can refill the queue after the generator has taken its copy of the source.
    std::shared_ptr<std::deque<uint32_t>> draws = std::make_shared<std::deque<uint32_t>>();
    SnowGenerator::RandomSource source() const {
        return [d = draws] {
            if (d->empty()) return 0u;
            uint32_t v = d->front();
            d->pop_front();
            return v;
        };
    }
};

class SnowGeneratorTest : public RulesTest {
public:
    void SetUp() override {
        RulesTest::SetUp();
        // The offers are dated around this day: a range from 2023-12-20 to 2023-12-20 includes it,
        // one that ends on 2023-12-19 does not.
        setLocalTime(2023, 12, 20, 12);
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        holder = std::make_shared<platform::View>(window->bounds());
        window->addSubview(holder);
        // One level below the documents directory, so "../outside" leaves the storage but is still
        // deleted along with the documents between cases.
        storage = Files::join(Files::documentsDirectory(), "presentation");
        host_->folder = storage;
    }
    void TearDown() override {
        // Longer than the longest fall of 39 s, so the completions have run before the views are
        // released.
        platform::EventInjector::advanceClock(60);
        holder.reset();
        window.reset();
        RulesTest::TearDown();
    }
    // A background toast for the dates whose download is recorded as `download`.
    void offer(const std::string& start, const std::string& end, const std::string& download = "bg1") {
        load(R"(<Rules><strategy/><pushEvent fid="bg1"><backgroundImageToast imageType="Event" startTime=")" + start +
             R"(" endTime=")" + end + R"("><action action="dummy"/></backgroundImageToast></pushEvent></Rules>)");
        // The key must match the fid in the rule above; the download argument changes only the
        // recorded path.
        history("bg1")->setFilePathAndSave(download);
    }
    static void writePicture(const std::string& path, int side) {
        ASSERT_TRUE(Files::writeFileAtomically(path, platform::Image::blank(side, side)->pngData()));
    }
    // A voipbg folder: the background, two falling pictures (40 and 20 points high) and settings.
    std::string folder(const std::string& download = "bg1", bool withBackground = true,
                       const std::string& settings = "{}") {
        const std::string dir = Files::join(Files::join(storage, download), "voipbg");
        Files::createDirectories(dir);
        // The capitals check that file names are matched without regard to case.
        if (withBackground) writePicture(Files::join(dir, "BackgroundImage.png"), 32);
        writePicture(Files::join(dir, "falling1.png"), 40);
        writePicture(Files::join(dir, "falling2@2x.png"), 40);
        EXPECT_TRUE(Files::writeFileAtomically(Files::join(dir, "settings.json"), settings));
        return dir;
    }
    std::shared_ptr<SnowGenerator> generator(SnowGenerator::RandomSource random = {}) {
        // A fixed seed makes each run repeat the same draws; an empty source passed on would make
        // the generator seed itself from the system.
        if (!random) random = [e = std::make_shared<std::mt19937>(75)] { return uint32_t((*e)()); };
        return SnowGenerator::initWithHolderView(holder, std::move(random));
    }
    static double durationOf(const platform::View& flake) {
        auto records = platform::Animator::shared().recordsForView(flake);
        // -1 means that no animation is on record for the flake, a value outside the ranges the
        // tests expect.
        return records.empty() ? -1 : records.front().duration;
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::View> holder;
    std::string storage;
};

TEST_F(SnowGeneratorTest, NoBackgroundMeansNoFlakes) {
    struct Case {
        const char* what;
        std::function<void(SnowGeneratorTest&)> arrange;
    };
    // The cases differ in the one condition that fails. Where a path is refused, complete pictures
    // lie at its target, so the empty result comes from the path and not from absent files.
    const Case cases[] = {
        {"no toast", [](SnowGeneratorTest& t) { t.folder(); }},
        {"before the toast's dates",
         [](SnowGeneratorTest& t) {
             t.folder();
             t.offer("2023-12-21", "2023-12-31");
         }},
        {"after the toast's dates",
         [](SnowGeneratorTest& t) {
             t.folder();
             t.offer("2023-12-01", "2023-12-19");
         }},
        {"no background picture",
         [](SnowGeneratorTest& t) {
             t.folder("bg1", false);
             t.offer("2023-12-20", "2023-12-20");
         }},
        {"a download path that climbs out",
         [](SnowGeneratorTest& t) {
             t.folder("../outside");
             t.offer("2023-12-01", "2023-12-31", "../outside");
         }},
        {"an absolute download path",
         [](SnowGeneratorTest& t) {
             t.folder();
             // The path leads to the very folder that works as "bg1"; only its absolute form is
             // refused.
             t.offer("2023-12-01", "2023-12-31", Files::join(t.storage, "bg1"));
         }},
        {"a download path through a link",
         [](SnowGeneratorTest& t) {
             t.folder("../outside");
             // symlink makes no parent directories, and this case has put its files beside the
             // storage, not in it.
             Files::createDirectories(t.storage);
             ASSERT_EQ(0, symlink((t.storage + "/../outside").c_str(), (t.storage + "/linked").c_str()));
             t.offer("2023-12-01", "2023-12-31", "linked");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one device, so files and presentations of the previous case must go
        // first or its background could still count.
        Files::remove(Files::documentsDirectory());
        PresentationSystem::sharedInstance()->setNewPresentations(nullptr);
        c.arrange(*this);
        auto snow = generator();
        EXPECT_EQ(nullptr, snow->pelhamPushBg());
        // A single call asks for 0 to 3 flakes and could make none by chance, so one call would
        // prove little.
        for (int i = 0; i < 8; ++i) snow->startSnow();
        EXPECT_TRUE(snow->snows().empty());
        EXPECT_TRUE(holder->subviews().empty());
    }
}

TEST_F(SnowGeneratorTest, FlakesStartAboveTheTopAndFallBelowTheBottom) {
    folder("bg1", true, R"({"snow_size": 2})");
    offer("2023-12-20", "2023-12-20");
    ScriptedRandom r;
    // Two flakes; each draws its picture, x, y and alpha, then its drift and duration.
    *r.draws = {2, 0, 100, 13, 29, 60, 5, 1, 319, 0, 0, 0, 19};
    // The first draw, 2, is the number of flakes. The first flake takes 0, 100, 13, 29, 60, 5:
    // picture 0, x 100, y -13 - 40 = -53, alpha 0.5 + 29/60, drift 60 - 50 = 10 and 5 + 10 + 5 * 2
    // = 25 s. The second takes 1, 319, 0, 0, 0, 19: picture 1, x 319, y -20, alpha 0.5, drift -50
    // and 39 s. No side is drawn because snow_size is set.
    auto snow = generator(r.source());
    ASSERT_NE(nullptr, snow->pelhamPushBg());
    EXPECT_EQ(32, snow->pelhamPushBg()->size().width);
    ASSERT_EQ(2u, snow->pelhamBgDic()->snows.size());
    snow->startSnow();
    ASSERT_EQ(2u, snow->snows().size());
    // The sizes below need falling1 to be picture 0 and falling2 to be picture 1, so the test
    // relies on the order in which the folder is listed.
    const auto& a = snow->snows()[0];
    const auto& b = snow->snows()[1];
    EXPECT_EQ(holder.get(), a->superview().get());
    // Side: the picture's height times snow_size / 2 (40 and 20 points).
    EXPECT_EQ((platform::Point{100 + 20, -13 - 40 + 20}), a->presentationCenter());
    // The frame already holds the end of the fall while the presentation centre still gives its
    // start, so both ends can be checked before the clock moves.
    EXPECT_EQ((platform::Rect{110, 568, 40, 40}), a->frame());  // where it falls to
    EXPECT_NEAR(0.5 + 29 / 60.0, a->alpha(), 1e-12);
    EXPECT_DOUBLE_EQ(25, durationOf(*a));
    EXPECT_EQ((platform::Point{319 + 10, -20 + 10}), b->presentationCenter());
    EXPECT_EQ((platform::Rect{269, 568, 20, 20}), b->frame());
    EXPECT_DOUBLE_EQ(0.5, b->alpha());
    EXPECT_DOUBLE_EQ(39, durationOf(*b));
    EXPECT_EQ(SnowGenerator::kFlakeFalling, a->tag());

    // Just past the first flake's 25 s and well short of the second one's 39 s, so one is idle and
    // the other still falling.
    platform::EventInjector::advanceClock(25.1);  // landed: back above the top, idle
    EXPECT_EQ((platform::Rect{100, -53, 40, 40}), a->frame());
    EXPECT_EQ(SnowGenerator::kFlakeIdle, a->tag());
    EXPECT_EQ(SnowGenerator::kFlakeFalling, b->tag());
}

TEST_F(SnowGeneratorTest, IdleFlakesFallAgainBeforeNewOnesAreMade) {
    folder();
    offer("2023-12-01", "2023-12-31");
    ScriptedRandom r;
    // Construction draws nothing, so the script can be filled in afterwards through the shared
    // queue.
    auto snow = generator(r.source());
    *r.draws = {1};
    snow->startSnow();
    ASSERT_EQ(1u, snow->snows().size());
    auto first = snow->snows()[0];
    // 40 s outlasts the longest possible fall, here one of 20 s since the remaining draws are
    // zeros.
    platform::EventInjector::advanceClock(40);
    EXPECT_EQ(SnowGenerator::kFlakeIdle, first->tag());
    *r.draws = {2, 99, 19};  // the idle flake falls again (drift +49, 39 s); one new flake
    snow->startSnow();
    ASSERT_EQ(2u, snow->snows().size());
    EXPECT_EQ(first, snow->snows()[0]);
    EXPECT_EQ(SnowGenerator::kFlakeFalling, first->tag());
    EXPECT_DOUBLE_EQ(39, durationOf(*first));
    // The fall has only begun, so the drawn centre is at the start and the target lies 99 - 50 =
    // 49 points to its right.
    EXPECT_DOUBLE_EQ(first->presentationCenter().x + 49, first->center().x);

    // Both flakes are still falling here, so their completions come due after they have left the
    // list.
    snow->stopSnow();
    EXPECT_TRUE(snow->snows().empty());
    EXPECT_TRUE(holder->subviews().empty());
    *r.draws = {1};
    snow->startSnow();
    ASSERT_EQ(1u, snow->snows().size());
    // first still holds the old flake, so a new one cannot have its address and the comparison is
    // meaningful.
    EXPECT_NE(first, snow->snows()[0]);
    platform::EventInjector::advanceClock(40);  // the removed flakes' animations end harmlessly
    EXPECT_EQ(1u, holder->subviews().size());
}

TEST_F(SnowGeneratorTest, SettingsSetAlphaAndSpeed) {
    struct Case {
        const char* settings;
        double minAlpha, maxAlpha;
        double minDuration, maxDuration;
    };
    // Durations are a draw of 0 to 19, plus 10, plus 5 * max(0, 2 - snow_speed), so speeds 2 and 5
    // give the same range. snow_alpha is divided by 3 as an integer: 2 gives 0, and 3 and 5 both
    // give 1. The last case also shows that a number written as a string is accepted.
    const Case cases[] = {
        {"{}", 0.5, 0.99, 20, 39},
        {R"({"snow_alpha": 2, "snow_speed": 5})", 0, 0, 10, 29},
        {R"({"snow_alpha": 3, "snow_speed": 1})", 1, 1, 15, 34},
        {R"({"snow_alpha": "5", "snow_speed": 2})", 1, 1, 10, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Files::remove(Files::documentsDirectory());
        folder("bg1", true, c.settings);
        offer("2023-12-01", "2023-12-31");
        auto snow = generator();
        // The clock stands still, so no flake lands or is reused and each keeps its animation on
        // record for durationOf. 40 calls make about 60 flakes on average, well above the 20
        // required.
        for (int i = 0; i < 40; ++i) snow->startSnow();
        ASSERT_GT(snow->snows().size(), 20u);
        // Both start values lie outside the possible durations, so the first flake replaces them.
        double lowest = 1e9, highest = -1;
        for (const auto& flake : snow->snows()) {
            EXPECT_GE(flake->alpha(), c.minAlpha);
            EXPECT_LE(flake->alpha(), c.maxAlpha);
            lowest = std::min(lowest, durationOf(*flake));
            highest = std::max(highest, durationOf(*flake));
        }
        EXPECT_GE(lowest, c.minDuration);
        EXPECT_LE(highest, c.maxDuration);
        EXPECT_GT(highest - lowest, 10);  // the draws spread over the range
        snow->stopSnow();
        platform::EventInjector::advanceClock(60);
    }
}

TEST_F(SnowGeneratorTest, ABackgroundWithoutFallingPicturesGivesNoSnow) {
    const std::string dir = folder();
    Files::remove(Files::join(dir, "falling1.png"));
    Files::remove(Files::join(dir, "falling2@2x.png"));
    // An oversized picture is not read.
    EXPECT_TRUE(Files::writeFileAtomically(Files::join(dir, "falling3.png"),
                                           std::string(SnowGenerator::kMaxPictureBytes + 1, '\x89')));
    offer("2023-12-01", "2023-12-31");
    auto snow = generator();
    // A background picture alone is enough for a set; startSnow then finds no pictures to make
    // flakes from and adds none.
    EXPECT_NE(nullptr, snow->pelhamPushBg());
    for (int i = 0; i < 8; ++i) snow->startSnow();
    EXPECT_TRUE(snow->snows().empty());
}

}  // namespace
