/*
 * Checks the recogniser's sampling, matching and template handling, then its files and the JSON
 * form beneath them. Strokes come from two shape helpers, curl and zed, so that a match can be
 * tested against its own shape and against a different one. Because a recogniser keeps its touch
 * points between calls, tests either reset them or go through scoreOf, which does so, wherever a
 * stroke must stand alone. The file tests write below a temporary home directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "app/gesture/recognizer/GLGestureRecognizer.h"
#include "app/gesture/recognizer/GesturePointsJson.h"
#include "app/gesture/recognizer/tests/GestureShapes.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/TempDevice.h"

using gesture_test::curl;
using gesture_test::zed;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The returned recogniser still holds the template's points as its touch points; adding a stroke
// without a reset extends them.
GLGestureRecognizer withTemplate(const std::string& name, const GesturePoints& points) {
    GLGestureRecognizer r;
    r.addPointList(points);
    EXPECT_TRUE(r.customGesture(name));
    return r;
}

// Resets first, so the score belongs to these points alone. It also stays infinite when the call
// writes no score, as for fewer than 16 points.
float scoreOf(GLGestureRecognizer& r, const GesturePoints& points, std::optional<std::string>* name = nullptr) {
    r.resetTouches();
    r.addPointList(points);
    float score = kInf;
    auto found = r.findBestMatchCenterAngleScore(nullptr, nullptr, &score);
    if (name) *name = found;
    return score;
}

}  // namespace

TEST(GLGestureRecognizerTest, SamplesByIndexFirstAndLastIncluded) {
    // 31 points: the even ones are the shape, the odd ones far away; only 0, 2, … 30 count.
    const GesturePoints shape = curl(16);
    GesturePoints noisy;
    for (size_t i = 0; i < shape.size(); ++i) {
        noisy.push_back(shape[i]);
        if (i + 1 < shape.size()) noisy.push_back({5000, -7000});
    }
    ASSERT_EQ(31u, noisy.size());
    // Sixteen points are picked one by one (15·i/15 = i) and 31 points at 2·i, so both calls work
    // on the same 16 floats and the results can be compared exactly.
    auto a = glgesture::Normalise(shape);
    auto b = glgesture::Normalise(noisy);
    ASSERT_TRUE(a && b);
    for (int i = 0; i < glgesture::kSampleCount; ++i) EXPECT_EQ(a->samples[i], b->samples[i]) << i;
}

TEST(GLGestureRecognizerTest, FifteenPointsAnswerEmptyAndLeaveTheOutValues) {
    GLGestureRecognizer r = withTemplate("Call_First", curl(40));
    r.resetTouches();
    r.addPointList(curl(15));
    // Arbitrary marker values, which show whether the call wrote to any of them.
    GesturePoint center{7, 7};
    float angle = 3, score = 42;
    EXPECT_EQ(std::optional<std::string>(""), r.findBestMatchCenterAngleScore(&center, &angle, &score));
    EXPECT_EQ(42, score);
    EXPECT_EQ(3, angle);
    EXPECT_EQ((GesturePoint{7, 7}), center);
    // Making the template did not fill this list; only a match that gets past normalising does.
    EXPECT_TRUE(r.resampledPoints().empty());
    // Fewer than 16 points make no template either.
    EXPECT_FALSE(r.customGesture("short"));
    EXPECT_EQ(1u, r.templates().size());
}

TEST(GLGestureRecognizerTest, SelfMatchIsSmallWhateverThePlacement) {
    GLGestureRecognizer r = withTemplate("Call_7_0123456789", curl(60));
    std::optional<std::string> name;
    const float self = scoreOf(r, curl(60), &name);
    EXPECT_EQ(std::optional<std::string>("Call_7_0123456789"), name);
    EXPECT_GT(self, 0);  // the search never tries the angle 0 itself
    // The final angle lies close to 0 but not on it. Turning by a small angle moves each sample by
    // about that angle times its distance from the centre, so the score is small but above 0.
    EXPECT_LT(self, 0.02);
    // Centring cancels the shift, scaling to a box of 2 cancels the size, and turning the first
    // sample onto the x axis cancels the rotation. The tolerance is for float rounding.
    const struct {
        float scale, dx, dy, rotation;
    } placements[] = {{1, 300, -80, 0}, {3, 0, 0, 0}, {0.4f, 10, 10, 2.5f}, {1, 0, 0, -1}};
    for (const auto& p : placements) {
        SCOPED_TRACE(p.rotation);
        EXPECT_NEAR(self, scoreOf(r, curl(60, 100 * p.scale, p.dx, p.dy, p.rotation)), 1e-4);
    }
    // Another shape is far.
    EXPECT_GT(scoreOf(r, zed(60)), 0.45);
}

TEST(GLGestureRecognizerTest, MatchReportsCentreAngleAndNearestName) {
    GLGestureRecognizer r = withTemplate("Z", zed(40));
    r.addPointList(curl(40));
    ASSERT_TRUE(r.customGesture("C"));
    r.resetTouches();
    // A square's corners from its centre: the first sample lies at −135°.
    r.addPointList(zed(40, 10));
    GesturePoint center;
    float angle = 0, score = kInf;
    EXPECT_EQ(std::optional<std::string>("Z"), r.findBestMatchCenterAngleScore(&center, &angle, &score));
    EXPECT_LT(score, 0.05);
    EXPECT_EQ(16u, r.resampledPoints().size());
    // -135° is -2.356 radians. The tolerance is wide because the centroid of the 16 samples need
    // not be the exact middle of the square.
    EXPECT_NEAR(-2.356, angle, 0.2);
    // The centre is taken before the samples move to the origin, so it is in the stroke's own
    // coordinates, within the drawing of size 10.
    EXPECT_GT(center.x, 0);
    EXPECT_LT(center.x, 10);
}

TEST(GLGestureRecognizerTest, NoTemplatesNoName) {
    GLGestureRecognizer r;
    // Starts with a value, so the empty result below must come from the call.
    std::optional<std::string> name = "x";
    EXPECT_EQ(kInf, scoreOf(r, curl(30), &name));
    EXPECT_EQ(std::nullopt, name);
}

TEST(GLGestureRecognizerTest, TiesKeepTheFirstTemplate) {
    GLGestureRecognizer r;
    r.addPointList(curl(30));
    // Both templates come from the same touch points and are identical. B is made first, yet A
    // wins, because the templates are visited in name order and an equal distance does not replace
    // the best.
    ASSERT_TRUE(r.customGesture("B"));
    ASSERT_TRUE(r.customGesture("A"));
    std::optional<std::string> name;
    scoreOf(r, curl(30), &name);
    EXPECT_EQ(std::optional<std::string>("A"), name);
}

TEST(GLGestureRecognizerTest, TemplatesAreMadeReplacedAndRemovedByName) {
    GLGestureRecognizer r = withTemplate("G", curl(30));
    // A copy, because customGesture overwrites the stored list in place.
    const GesturePoints before = r.templates().at("G");
    r.resetTouches();
    r.addPointList(zed(30));
    EXPECT_FALSE(r.customGesture(""));
    ASSERT_TRUE(r.customGesture("G"));
    EXPECT_EQ(1u, r.templates().size());
    EXPECT_NE(before, r.templates().at("G"));
    // Removing a name that is not stored has no effect.
    r.removeGesture("absent");
    r.removeGesture("G");
    EXPECT_TRUE(r.templates().empty());
}

TEST(GLGestureRecognizerTest, AStrokeOnOneSpotHasNoTemplateAndMatchesNothing) {
    GLGestureRecognizer r = withTemplate("G", curl(30));
    r.resetTouches();
    // The sum 16·50 and its division are exact in float, so every centred sample is exactly 0 and
    // the box has no size.
    r.addPointList(GesturePoints(20, GesturePoint{50, 50}));
    EXPECT_FALSE(r.customGesture("spot"));
    float score = kInf;
    EXPECT_EQ(std::nullopt, r.findBestMatchCenterAngleScore(nullptr, nullptr, &score));
    EXPECT_EQ(kInf, score);
    // Points beyond what a float holds after scaling are refused the same way.
    r.resetTouches();
    GesturePoints huge = curl(20);
    // The last point is always sampled (19·15/15 = 19). Centred, it is near (2.8e38, -2.8e38); the
    // turn by about -135° would take x to about -4e38, past a float's 3.4e38. The box becomes
    // infinite, the scale 0 and the samples not a number, so the stroke is refused.
    huge[19] = {3e38f, -3e38f};
    EXPECT_FALSE(r.customGesture("huge"));
    EXPECT_EQ(1u, r.templates().size());
}

class GLGestureRecognizerFileTest : public TempDeviceTest {
protected:
    std::string path() const { return platform::Files::join(home_, "templates.json"); }
};

TEST_F(GLGestureRecognizerFileTest, SavedTemplatesReadBackToSixDecimalsInBareArrays) {
    GLGestureRecognizer r = withTemplate("Call_7_0123456789", curl(50));
    ASSERT_TRUE(r.saveTemplatesAsJsonData(path()));
    const std::string text = platform::Files::readTextFile(path()).value();
    // Fifteen pairs with a comma and one without make the 16 points; the pattern leaves no room
    // for white space or another count of decimals.
    static const std::regex form(
        R"(\{"Call_7_0123456789":\[(\[-?\d+\.\d{6},-?\d+\.\d{6}\],){15}\[-?\d+\.\d{6},-?\d+\.\d{6}\]\]\})");
    EXPECT_TRUE(std::regex_match(text, form)) << text;

    // No reset here, so this template is made from both strokes in a row. That is enough for a
    // round trip of two members.
    r.addPointList(zed(50));
    ASSERT_TRUE(r.customGesture("Sms_First"));
    ASSERT_TRUE(r.saveTemplatesAsJsonData(path()));
    GLGestureRecognizer loaded;
    ASSERT_TRUE(loaded.loadTemplatesFromJsonData(path()));
    ASSERT_EQ(2u, loaded.templates().size());
    for (const auto& [name, points] : r.templates()) {
        const auto& back = loaded.templates().at(name);
        ASSERT_EQ(16u, back.size());
        for (size_t i = 0; i < 16; ++i) {
            // Six decimals round a value by at most half of the last place, 0.0000005.
            EXPECT_NEAR(points[i].x, back[i].x, 5e-7);
            EXPECT_NEAR(points[i].y, back[i].y, 5e-7);
        }
    }
}

TEST_F(GLGestureRecognizerFileTest, FilesThatAreNotTemplateSetsLeaveNone) {
    // The cases fail at different stages. The first two are no JSON object, the bad points and
    // 1e39 are refused while members are read, and the single pair [1,2] reads well but fails the
    // loader's own length check.
    const char* bad[] = {
        "",                     // empty
        "[1,2]",                // not an object
        "{\"a\":[[nan,1]]}",    // what "[%f,%f]" makes of a non-finite point
        "{\"a\":[[1,2],[3]]}",  // a point of one number
        "{\"a\":[[1,2]]}",      // not 16 points
        "{\"a\":[[1e39,0]]}",   // beyond a float
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Starts with a template, so the empty set afterwards shows that a failed load clears the
        // old ones.
        GLGestureRecognizer r = withTemplate("old", curl(30));
        ASSERT_TRUE(platform::Files::writeFileAtomically(path(), std::string(text)));
        std::string error;
        EXPECT_FALSE(r.loadTemplatesFromJsonData(path(), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(r.templates().empty());
    }
    GLGestureRecognizer r;
    EXPECT_FALSE(r.loadTemplatesFromJsonData(platform::Files::join(home_, "missing.json")));
}

TEST(GesturePointsJsonTest, NonFinitePointsAreNeverWritten) {
    // One bad point is enough to refuse the whole map, even after a good one.
    EXPECT_EQ(std::nullopt, GesturePointsJson::write({{"a", {{1, 2}, {std::nanf(""), 0}}}}));
    EXPECT_EQ(std::nullopt, GesturePointsJson::write({{"a", {{kInf, 0}}}}));
    // The quote inside the name is escaped, and a member without points is written as an empty
    // list.
    EXPECT_EQ(std::optional<std::string>(R"({"a\"b":[[1.000000,-2.500000]],"e":[]})"),
              GesturePointsJson::write({{"a\"b", {{1, -2.5f}}}, {"e", {}}}));
    // The master copy keeps its good entries when one is damaged.
    auto map = GesturePointsJson::read(R"({"good":[[1,2]],"bad":"x"})", GesturePointsJson::BadMember::Skip);
    ASSERT_TRUE(map);
    // Only the bad member is dropped; with FailAll the same text would give nothing.
    EXPECT_EQ((GesturePointsJson::PointMap{{"good", {{1, 2}}}}), *map);
}
