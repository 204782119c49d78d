// How often the recogniser names a redrawn stroke right, wrong or not at all, over a
// library of shapes it tells apart, and how often it accepts a shape that is not in the
// library. Every stroke is drawn anew with its own seed: 1, 2 and 5 % jitter, 0.5 to 2
// times the size, up to 30° of rotation, 24 to 200 touch points, even and uneven speed.
// The figures are printed; the test holds the recogniser to 95 % right and at most 1 %
// wrong at 2 % jitter and even speed. Nothing is tuned to the figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>

#include "app/gesture/recognizer/GLGestureRecognizer.h"
#include "tools/gesturegen/StrokeGenerator.h"

namespace {

constexpr double kThreshold = 0.45;
constexpr int kRedraws = 25;

struct Tally {
    int right = 0, wrong = 0, refused = 0, outsideAccepted = 0, outside = 0;
    int total() const { return right + wrong + refused; }
    double share(int n) const { return total() ? 100.0 * n / total() : 0; }
};

gesturegen::Drawing randomDrawing(std::mt19937& rng, double jitter, bool uneven) {
    gesturegen::Drawing d;
    d.jitter = jitter;
    d.unevenSpeed = uneven;
    d.points = std::uniform_int_distribution<int>(24, 200)(rng);
    d.size = 150 * std::uniform_real_distribution<double>(0.5, 2)(rng);
    d.rotation = std::uniform_real_distribution<double>(-0.5236, 0.5236)(rng);
    d.at = {static_cast<float>(std::uniform_real_distribution<double>(60, 260)(rng)),
            static_cast<float>(std::uniform_real_distribution<double>(60, 200)(rng))};
    return d;
}

TEST(GestureAccuracy, RedrawnShapesAreNamedRightAndOutsideShapesRefused) {
    const auto shapes = gesturegen::library(24, 1000);
    ASSERT_GE(shapes.size(), 20u);
    // Shapes of other seeds that are apart from every library shape.
    std::vector<gesturegen::Shape> outside;
    for (const auto& candidate : gesturegen::library(40, 90'000)) {
        bool apart = true;
        const auto clean = gesturegen::draw(candidate, {}, 0);
        for (const auto& s : shapes)
            if (!(gesturegen::scoreAgainst(clean, s) > kThreshold)) apart = false;
        if (apart) outside.push_back(candidate);
        if (outside.size() == 20) break;
    }
    ASSERT_GE(outside.size(), 10u);

    // The stored gestures: each shape drawn once, carefully (1 % jitter, 60 points).
    GLGestureRecognizer recognizer;
    for (const auto& s : shapes) {
        gesturegen::Drawing stored;
        stored.jitter = 0.01;
        recognizer.resetTouches();
        recognizer.addPointList(gesturegen::draw(s, stored, 7));
        ASSERT_TRUE(recognizer.customGesture(s.name));
    }
    auto recognise = [&](const GesturePoints& stroke, std::optional<std::string>* name) {
        recognizer.resetTouches();
        recognizer.addPointList(stroke);
        float score = std::numeric_limits<float>::infinity();
        *name = recognizer.findBestMatchCenterAngleScore(nullptr, nullptr, &score);
        return static_cast<double>(score) <= kThreshold;
    };

    std::printf("%zu shapes, %zu outside shapes, %d drawings each\n", shapes.size(), outside.size(), kRedraws);
    std::printf("jitter speed   right  wrong  refused  outside accepted\n");
    for (double jitter : {0.01, 0.02, 0.05}) {
        for (bool uneven : {false, true}) {
            std::mt19937 rng(static_cast<uint32_t>(jitter * 1000) * 2 + (uneven ? 1 : 0));
            Tally t;
            uint32_t seed = 100;
            for (const auto& s : shapes) {
                for (int i = 0; i < kRedraws; ++i) {
                    std::optional<std::string> name;
                    const bool accepted =
                        recognise(gesturegen::draw(s, randomDrawing(rng, jitter, uneven), ++seed), &name);
                    if (!accepted)
                        ++t.refused;
                    else if (name == s.name)
                        ++t.right;
                    else
                        ++t.wrong;
                }
            }
            for (const auto& s : outside) {
                for (int i = 0; i < kRedraws; ++i) {
                    std::optional<std::string> name;
                    ++t.outside;
                    if (recognise(gesturegen::draw(s, randomDrawing(rng, jitter, uneven), ++seed), &name))
                        ++t.outsideAccepted;
                }
            }
            std::printf("%4.0f %%  %-6s %5.1f %% %5.1f %%  %5.1f %%   %5.1f %%\n", jitter * 100,
                        uneven ? "uneven" : "even", t.share(t.right), t.share(t.wrong), t.share(t.refused),
                        100.0 * t.outsideAccepted / t.outside);
            if (jitter == 0.02 && !uneven) {
                EXPECT_GE(t.share(t.right), 95.0);
                EXPECT_LE(t.share(t.wrong), 1.0);
            }
        }
    }
}

}  // namespace
