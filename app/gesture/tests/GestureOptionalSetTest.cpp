// The packaged gesture set and the answer about the two first-row gestures.
#include <gtest/gtest.h>

#include "GestureLibraryFixture.h"
#include "app/gesture/GestureRecognizer.h"
#include "platform/foundation/Files.h"

using gesture_test::curl;
using gesture_test::oneStroke;
using gesture_test::zed;
using platform::Files;

namespace {

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Gesture>>& gestures) {
    std::vector<std::string> names;
    for (const auto& g : gestures) names.push_back(g->name());
    return names;
}

}  // namespace

// The set built into the package: the two first-row gestures, each a stroke the recogniser
// takes, and told apart from one another.
TEST_F(GestureLibraryTest, ThePackagedSetHoldsBothFirstRowGestures) {
    auto library = GestureRecognizer::initGestureRecognizer();
    ASSERT_FALSE(GestureRecognizer::getOptionalGesturePath().empty());
    const auto set = library->getOptionalGestureList();
    ASSERT_EQ((std::vector<std::string>{"Call_First", "Sms_First"}), namesOf(set));
    for (const auto& gesture : set) {
        ASSERT_EQ(1u, gesture->strokiesArray().size());
        EXPECT_GE(gesture->strokiesArray().front()->pointsArray().size(), 16u) << gesture->name();
    }
    // Stored, each of them is recognised as itself.
    for (const auto& gesture : set) ASSERT_TRUE(library->addGesture(gesture));
    for (const auto& gesture : set)
        EXPECT_EQ(std::optional<std::string>(gesture->name()), library->recognizerGesture(gesture).name);
}

// Every entry in name order, from the package only; a package without the file, or with one
// that does not read, gives none, and the package is left as it is.
TEST_F(GestureLibraryTest, ThePackagedSetIsReadFromThePackageInNameOrder) {
    const std::string package = home_ + "/package";
    platform::Device::setResourcesDirectory(package);
    platform::Device::setPackageDataDirectory(home_ + "/data");
    ASSERT_TRUE(GesturePointsJson::writeFile(GestureRecognizer::getLibriayPath(), {{"Call_1_100", curl(20)}}));
    auto library = GestureRecognizer::initGestureRecognizer();
    EXPECT_TRUE(library->getOptionalGestureList().empty());

    ASSERT_TRUE(Files::createDirectories(package));
    const std::string path = package + "/" + GestureRecognizer::kOptionalGestureFile;
    ASSERT_TRUE(Files::writeFileAtomically(path, std::string("{\"b\":[[1,2]],\"a\":[[3,4],[5,6]],\"c\":7}")));
    EXPECT_EQ(path, GestureRecognizer::getOptionalGesturePath());
    const auto set = library->getOptionalGestureList();
    ASSERT_EQ((std::vector<std::string>{"a", "b"}), namesOf(set));
    const auto& points = set.front()->strokiesArray().front()->pointsArray();
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(5, points[1].x);
    EXPECT_EQ(6, points[1].y);
    // The user's library is not part of it.
    EXPECT_EQ(1u, library->loadLibrary().size());

    const std::string damaged = "{\"a\":[[3,4]";
    ASSERT_TRUE(Files::writeFileAtomically(path, damaged));
    EXPECT_TRUE(library->getOptionalGestureList().empty());
    EXPECT_EQ(std::optional<std::string>(damaged), Files::readTextFile(path));
    EXPECT_FALSE(Files::exists(path + ".damaged"));
}

TEST_F(GestureLibraryTest, TheDefaultGestureTypeSaysWhichFirstRowGesturesAreStored) {
    auto library = GestureRecognizer::initGestureRecognizer();
    struct Case {
        std::vector<std::string> stored;
        int type;
    };
    const Case cases[] = {
        {{}, 0},
        {{"Call_1_100", "Sms_2_200"}, 0},
        {{"Sms_First"}, 1},
        {{"Call_First"}, 2},
        {{"Call_First", "Sms_First", "Call_1_100"}, 3},
    };
    for (const auto& c : cases) {
        for (const auto& name : library->loadNames()) ASSERT_TRUE(library->removeGesture(name));
        for (const auto& name : c.stored) ASSERT_TRUE(library->addGesture(oneStroke(name, zed(20))));
        EXPECT_EQ(c.type, library->getDefaultGestureType()) << c.stored.size();
    }
    // A stroke too short for a template is still stored, and counts.
    for (const auto& name : library->loadNames()) ASSERT_TRUE(library->removeGesture(name));
    ASSERT_TRUE(library->addGesture(oneStroke("Sms_First", curl(5))));
    EXPECT_EQ(1, library->getDefaultGestureType());
}
