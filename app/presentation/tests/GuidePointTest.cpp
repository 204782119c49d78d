/*
 * Checks how a tree of guide points read from rule XML answers for type and visible child count,
 * and how clicks, showings and the host's veto change those answers. The tests load rules into
 * system_, report events to it by point id and read the answers back. A type of -1 means hidden,
 * while 0 also answers for an unknown id or an unrecognised type word. Dismissals are kept in the
 * user defaults, so they outlast the PresentationSystem instance.
 */
#include "app/presentation/GuidePointTree.h"

#include <set>

#include "RulesFixture.h"
#include "app/presentation/GuidePointsToast.h"
#include "platform/foundation/UserDefaults.h"

using platform::Value;

namespace {

// Allows every point except those it is told to hide.
class PointHost : public RecordingInfo {
public:
    // Reads the set at each query, so a test can hide a point after the rules are loaded.
    bool canPointSelfShowAnd(const std::string& id, const std::string&) override { return !hidden.count(id); }
    bool canPointHolderShowAndAnd(const std::string&, const std::string&, const std::string&) override { return true; }
    std::set<std::string> hidden;
};

const char* kRules = R"(<Rules><strategy/><pushEvent fid="g"><guidePointsToast><action action="dummy"/>
  <guidePoints>
    <guidePoint id="any" type="NUM" dismissRule="anyChildClicked">
      <guidePoint id="a1" type="dot"/><guidePoint id="a2" type="new"/>
    </guidePoint>
    <guidePoint id="self" type="dot" dismissRule="selfclicked"><guidePoint id="s1" type="dot"/></guidePoint>
    <guidePoint id="never" type="new" dismissRule="never"/>
    <guidePoint id="shown" type="dot" dismissRule="selfshown"/>
    <guidePoint id="odd" type="star"/>
    <guidePoint type="dot"/>
    <guidePoint id="dup" type="dot"/><guidePoint id="dup" type="num"/>
  </guidePoints></guidePointsToast></pushEvent></Rules>)";

}  // namespace

class GuidePointTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        system_->setNativeAppInfoDelegate(points_);
    }
    std::shared_ptr<PointHost> points_ = std::make_shared<PointHost>();
};

// The steps run in order on one system and build on each other: a dismissal made in one row still
// holds in the rows below it, so reordering rows changes the expected values.
TEST_F(GuidePointTest, TypesCountsAndDismissRules) {
    load(kRules);
    struct Step {
        const char* action;  // "", "click:<id>", "show:<id>"
        const char* id;
        int type;
        int count;
    };
    const Step steps[] = {
        {"", "root", 0, 7},  // rule 2; both "dup" points are children, the nameless one is skipped
        {"", "any", 3, 2},
        {"", "never", 1, 0},
        {"", "odd", 0, 0},
        {"", "unknown", 0, 0},
        {"", "dup", 3, 0},               // the later registration wins
        {"click:never", "never", 1, 0},  // rule 5 stays
        {"show:shown", "shown", -1, 0},  // rule 4 goes when shown
        {"click:a1", "any", -1, 1},      // rule 1: hidden once one child is
        {"", "a2", 1, 0},                //   the other child stays
        {"click:any", "any", -1, 1},     // a parent without rule 3 is not dismissed
        {"click:self", "self", -1, 1},   // rule 3 is, its child keeps its state
        {"", "s1", 2, 0},
    };
    for (const auto& s : steps) {
        // An action is carried out before the two queries of its row; an empty one only queries.
        const std::string action = s.action;
        if (action.rfind("click:", 0) == 0) system_->getGuidePointClicked(action.substr(6));
        if (action.rfind("show:", 0) == 0) system_->getGuidePointShown(action.substr(5));
        SCOPED_TRACE(action + " then " + s.id);
        EXPECT_EQ(s.type, system_->getGuidePointType(s.id));
        EXPECT_EQ(s.count, system_->getGuidePointNumber(s.id));
    }
    // Only visible children count.
    points_->hidden.insert("a2");
    // a1 was dismissed by its click and a2 is now vetoed by the host, so the count drops from 1 to
    // 0.
    EXPECT_EQ(0, system_->getGuidePointNumber("any"));
}

// The two leaves go by different events: x, with no dismissRule, by a click, and y by being shown.
// The root stays at 0 while one is left and turns to -1 with the last.
TEST_F(GuidePointTest, RootHidesOnceEveryLeafIsDismissed) {
    load(R"(<Rules><strategy/><pushEvent fid="g"><guidePointsToast><action action="dummy"/><guidePoints>
        <guidePoint id="x"/><guidePoint id="y" dismissRule="selfshown"/></guidePoints>
        </guidePointsToast></pushEvent></Rules>)");
    EXPECT_EQ(0, system_->getGuidePointType("root"));
    system_->getGuidePointClicked("x");
    EXPECT_EQ(0, system_->getGuidePointType("root"));
    system_->getGuidePointShown("y");
    EXPECT_EQ(-1, system_->getGuidePointType("root"));
}

// A toast without guidePoints answers 0 for type and count, whereas a loaded tree without a host
// answers -1 even for a point that clicks do not dismiss.
TEST_F(GuidePointTest, WithoutPointsOrHostAnswers) {
    load(R"(<Rules><strategy/><pushEvent fid="g"><guidePointsToast><action action="dummy"/>
        </guidePointsToast></pushEvent></Rules>)");
    EXPECT_EQ(0, system_->getGuidePointType("any"));
    EXPECT_EQ(0, system_->getGuidePointNumber("root"));
    load(kRules);
    system_->setNativeAppInfoDelegate(nullptr);
    EXPECT_EQ(-1, system_->getGuidePointType("never"));
}

TEST_F(GuidePointTest, DismissalsSurviveARestartUnderTheirOwnPrefix) {
    load(kRules);
    system_->getGuidePointClicked("a1");
    EXPECT_EQ((std::vector<std::string>{"a1 CLICK"}), statisticTypes());
    // The key is made of a prefix, the feature id g and the point id a1; the bare g_a1 must stay
    // unused.
    auto stored = platform::UserDefaults::standard()->objectForKey("pelham_guide_point:g_a1");
    EXPECT_TRUE(stored.boolValue());
    EXPECT_FALSE(platform::UserDefaults::standard()->hasStoredValue("g_a1"));

    // A new process and a new configuration of the same toast and point.
    PresentationSystem::resetForTesting();
    system_ = PresentationSystem::sharedInstance();
    system_->setActionDriverDelegate(host_);
    system_->setNativeAppInfoDelegate(points_);
    // The histories put in here are empty, so the -1 for a1 below does not come from them.
    system_->getHistoryManager()->setHistoriesWithHistories(std::make_shared<Histories>());
    load(kRules);
    EXPECT_EQ(-1, system_->getGuidePointType("a1"));
    EXPECT_EQ(1, system_->getGuidePointType("a2"));
}
