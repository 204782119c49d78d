/*
 * Drives the gesture library through its three files: the strokes by name, the templates made from
 * them and the ordered list of names. A test prepares the files or adds gestures, then compares
 * the library's answers with the files read directly; a second initGestureRecognizer plays the
 * part of a restart. The strokes are the source: templates are rebuilt from them, and without them
 * none exist. Damage, refused writes and contacts that are gone are covered too, along with the
 * thumbnail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "app/gesture/Gesture.h"
#include "app/gesture/GestureRecognizer.h"
#include "GestureLibraryFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/testing/FileFaults.h"
#include "platform/ui/Image.h"

using gesture_test::curl;
using gesture_test::oneStroke;
using gesture_test::zed;
using platform::Files;

// Two of the four strokes get a template. zed(16) has just enough points, curl(15) is one short,
// and the twenty points of "spot" all lie on one place, so the shape has no extent.
TEST_F(GestureLibraryTest, StartWithOnlyTheLibraryOrADamagedTemplateFileRebuildsTheTemplates) {
    ASSERT_TRUE(GesturePointsJson::writeFile(GestureRecognizer::getLibriayPath(),
                                             {{"Call_1_100", curl(40)},
                                              {"Call_2_200", zed(16)},
                                              {"short", curl(15)},
                                              {"spot", GesturePoints(20, GesturePoint{3, 3})}}));
    for (const char* templates : {"", "{\"Call_1_100\":[[nan,nan]]}"}) {
        SCOPED_TRACE(templates);
        if (*templates) {
            ASSERT_TRUE(Files::writeFileAtomically(GestureRecognizer::getGesturePath(), std::string(templates)));
        }
        auto library = GestureRecognizer::initGestureRecognizer();
        EXPECT_EQ((std::vector<std::string>{"Call_1_100", "Call_2_200"}), keys(library->recognizer().templates()));
        // The rebuilt templates are also written out, so the file is whole again after the start.
        expectSamePoints(library->recognizer().templates(), templateFile());
        // 50 points at size 30 against a template made from 16 points at size 100: neither the
        // sampling nor the size may keep the same shape from matching.
        auto result = library->recognizerGesture(oneStroke("input", zed(50, 30)));
        EXPECT_EQ(std::optional<std::string>("Call_2_200"), result.name);
        EXPECT_LT(result.score, 0.1);
    }
}

TEST_F(GestureLibraryTest, NoLibraryMeansNoTemplatesWhateverTheTemplateFileHolds) {
    // A recogniser of its own writes a template file that reads well but has no stroke behind it
    // in the library.
    GLGestureRecognizer other;
    other.addPointList(curl(30));
    ASSERT_TRUE(other.customGesture("Call_1_100"));
    ASSERT_TRUE(other.saveTemplatesAsJsonData(GestureRecognizer::getGesturePath()));
    auto library = GestureRecognizer::initGestureRecognizer();
    EXPECT_TRUE(library->recognizer().templates().empty());
    // The input is the very stroke that template was made from, so it would match if the file had
    // been taken over.
    EXPECT_EQ(std::nullopt, library->recognizerGesture(oneStroke("input", curl(30))).name);
}

TEST_F(GestureLibraryTest, StoreReplaceAndRemoveKeepTheThreeFilesInStep) {
    auto library = GestureRecognizer::initGestureRecognizer();
    ASSERT_TRUE(library->addGesture(oneStroke("Call_First", curl(30))));
    ASSERT_TRUE(library->addGesture(oneStroke("Sms_First", zed(30))));
    // Replacing keeps the name at its place and swaps points and template.
    ASSERT_TRUE(library->addGesture(oneStroke("Call_First", zed(30, 50))));
    EXPECT_EQ((std::vector<std::string>{"Call_First", "Sms_First"}), nameFile());
    // Wrapped in a map of one entry, so that the comparison leaves the other gesture out.
    expectSamePoints({{"Call_First", zed(30, 50)}}, {{"Call_First", libraryFile().at("Call_First")}});
    expectSamePoints(library->recognizer().templates(), templateFile());
    // The list runs from the end of the name file. Call_First was replaced but kept its first
    // place there, so it still comes last here.
    EXPECT_EQ((std::vector<std::string>{"Sms_First", "Call_First"}), listed(*library));
    // A short stroke is kept but has no template, and leaves no older one behind.
    ASSERT_TRUE(library->addGesture(oneStroke("Sms_First", curl(10))));
    expectSamePoints({{"Sms_First", curl(10)}}, {{"Sms_First", libraryFile().at("Sms_First")}});
    // Sms_First had a template from its 30 points; its 10 new ones are under the 16 needed, so the
    // old template must go, or it would go on matching a stroke that is no longer stored.
    EXPECT_EQ((std::vector<std::string>{"Call_First"}), keys(templateFile()));

    // The snapshot is compared for exact equality, without the tolerance of expectSamePoints, so a
    // rewrite that shifted a value by one float step would fail.
    const auto before = std::make_tuple(nameFile(), libraryFile(), templateFile());
    EXPECT_TRUE(library->removeGesture("absent"));  // the files are rewritten all the same
    // Rewritten from what was read: the same text, so the same values.
    EXPECT_EQ(before, std::make_tuple(nameFile(), libraryFile(), templateFile()));
    EXPECT_TRUE(library->removeGesture("Call_First"));
    EXPECT_EQ((std::vector<std::string>{"Sms_First"}), nameFile());
    EXPECT_EQ((std::vector<std::string>{"Sms_First"}), keys(libraryFile()));
    // Sms_First remains without a template, so removing Call_First leaves none.
    EXPECT_TRUE(templateFile().empty());
    EXPECT_EQ(nullptr, library->getGesture("Call_First"));
    ASSERT_NE(nullptr, library->getGesture("Sms_First"));
    expectSamePoints({{"Sms_First", curl(10)}},
                     {{"Sms_First", library->getGesture("Sms_First")->strokiesArray().front()->pointsArray()}});

    // What a restart reads agrees with what was written.
    auto restarted = GestureRecognizer::initGestureRecognizer();
    // Both counts are 0 here: the one stroke left has 10 points, and a restart must not make a
    // template of it either.
    EXPECT_EQ(library->recognizer().templates().size(), restarted->recognizer().templates().size());
}

TEST_F(GestureLibraryTest, OnlyNamedOneStrokeGesturesAreStored) {
    auto library = GestureRecognizer::initGestureRecognizer();
    auto twoStrokes = oneStroke("Call_First", curl(30));
    // The second stroke has no points and still makes the gesture one of two strokes.
    twoStrokes->addStrokieToGesture(std::make_shared<Strokie>());
    EXPECT_FALSE(library->addGesture(twoStrokes));
    EXPECT_FALSE(library->addGesture(oneStroke("", curl(30))));
    EXPECT_FALSE(library->addGesture(Gesture::initWithGesture("Call_First")));
    EXPECT_FALSE(library->addGesture(nullptr));
    // The refusals come before any writing, so the files have not even been created.
    EXPECT_FALSE(Files::exists(GestureRecognizer::getLibriayPath()));
    EXPECT_FALSE(Files::exists(GestureRecognizer::getGestureKeyPath()));
    // A stroke on one spot is stored without a template, and "nan" is never written.
    ASSERT_TRUE(library->addGesture(oneStroke("Call_First", GesturePoints(30, GesturePoint{1, 1}))));
    const std::string templates = Files::readTextFile(GestureRecognizer::getGesturePath()).value_or("");
    // The text itself is compared, because templateFile() would give an empty map for a file that
    // fails to read as well.
    EXPECT_EQ("{}", templates);
}

TEST_F(GestureLibraryTest, ValidationDropsPersonGesturesOnlyOnceTheCacheHasLoadedWithAccess) {
    // Person 7 has one number. Of the names below, Call_7_555 carries a number that is not theirs
    // and Sms_8_0123456789 a person who is not in the cache; Call_First names no person and needs
    // no contact.
    addContact(7, "Ann Lee", {"0123456789"});
    auto library = GestureRecognizer::initGestureRecognizer();
    for (const char* name : {"Call_7_0123456789", "Call_7_555", "Sms_8_0123456789", "Call_First"})
        ASSERT_TRUE(library->addGesture(oneStroke(name, curl(30))));
    // Newest first, the reverse of the order of adding.
    const std::vector<std::string> all{"Call_First", "Sms_8_0123456789", "Call_7_555", "Call_7_0123456789"};

    // The cache has not loaded yet: nothing is dropped.
    ContactCacheDataManager::setEngineInited(false);
    EXPECT_EQ(all, listed(*library));
    // Loaded, but access refused (the cache reads as empty): still nothing.
    ContactCacheDataManager::setEngineInited(true);
    platform::ab::AddressBookDevice::setAuthorizationStatus(platform::ab::AuthorizationStatus::Denied);
    // Lookup by name has to hold back just as the list does; a gesture dropped here would be lost
    // from the files although its contact may exist.
    EXPECT_NE(nullptr, library->getGesture("Call_7_555"));
    EXPECT_EQ(all, listed(*library));

    platform::ab::AddressBookDevice::setAuthorizationStatus(platform::ab::AuthorizationStatus::Authorized);
    EXPECT_EQ(nullptr, library->getGesture("Call_7_555"));
    EXPECT_EQ((std::vector<std::string>{"Call_First", "Call_7_0123456789"}), listed(*library));
    // Dropping reaches the files, not just the answers. The name file keeps the order of adding,
    // while the list above shows it reversed.
    EXPECT_EQ((std::vector<std::string>{"Call_7_0123456789", "Call_First"}), nameFile());
    EXPECT_EQ((std::vector<std::string>{"Call_7_0123456789", "Call_First"}), keys(libraryFile()));
    EXPECT_EQ((std::vector<std::string>{"Call_7_0123456789", "Call_First"}), keys(templateFile()));
}

// The box is 100 wide and 60 high. The longer side sets the square: 100 plus a fifth of it, 20, on
// both sides makes 140, and the height is 140 as well.
TEST_F(GestureLibraryTest, ThumbnailIsASquareWithAFifthOfPaddingEachSide) {
    GesturePoints box{{10, 20}, {110, 20}, {110, 80}, {10, 80}};
    auto image = oneStroke("g", box)->convertToImage();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(140, image->pixelWidth());
    EXPECT_EQ(140, image->pixelHeight());
    EXPECT_EQ(8, Gesture::thumbnailLineWidth(140));
    // One point has no extent to scale, and a gesture without strokes has nothing to draw; both
    // give null.
    EXPECT_EQ(nullptr, oneStroke("g", {{1, 1}})->convertToImage());
    EXPECT_EQ(nullptr, Gesture::initWithGesture("g")->convertToImage());
}

TEST_F(GestureLibraryTest, ADamagedLibraryIsSetAsideAndItsReadableGesturesStay) {
    const GesturePointsJson::PointMap three = {
        {"Call_1_100", curl(30)}, {"Call_2_200", zed(30)}, {"Call_3_300", zed(30, 50)}};
    const std::string whole = GesturePointsJson::write(three).value_or("");
    const size_t third = whole.find("\"Call_3_300\"");
    ASSERT_NE(std::string::npos, third);
    std::string zeroed = whole;
    // The quoted name takes 12 characters, so 20 past its start lies among the points of the third
    // gesture: its name is intact, its stroke is not.
    std::fill(zeroed.begin() + long(third) + 20, zeroed.end(), '\0');  // the tail of a page zeroed
    // A page inside the second gesture zeroed: the one after it is whole.
    const size_t second = whole.find("\"Call_2_200\"");
    std::string middle = whole;
    // Sixty bytes within the points of the second gesture; the text before and after them is
    // untouched.
    std::fill(middle.begin() + long(second) + 30, middle.begin() + long(second) + 90, '\0');
    const struct {
        const char* what;
        std::string damaged;
        std::vector<std::string> kept;
    } cases[] = {
        {"cut in half", whole.substr(0, whole.size() / 2), {"Call_1_100"}},
        {"cut inside the last gesture", whole.substr(0, third + 40), {"Call_1_100", "Call_2_200"}},
        {"tail zeroed", zeroed, {"Call_1_100", "Call_2_200"}},
        {"the middle gesture zeroed", middle, {"Call_1_100", "Call_3_300"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Files left by the case before, its ".damaged" copy among them, would otherwise pass for
        // results of this one.
        for (const auto& name : Files::listDirectory(Files::documentsDirectory()))
            Files::remove(Files::join(Files::documentsDirectory(), name));
        ASSERT_TRUE(Files::writeFileAtomically(GestureRecognizer::getLibriayPath(), c.damaged));
        auto library = GestureRecognizer::initGestureRecognizer();
        // Checked before anything is added, so this is what the start alone saved from the damaged
        // text.
        EXPECT_EQ(c.kept, keys(library->recognizer().templates()));
        // The next change writes the saved gestures together with the new one. Had the start taken
        // the library for empty, this write would have wiped them out.
        ASSERT_TRUE(library->addGesture(oneStroke("Sms_4_400", curl(40))));
        auto expected = c.kept;
        expected.push_back("Sms_4_400");
        EXPECT_EQ(expected, keys(libraryFile()));
        EXPECT_EQ(expected, keys(templateFile()));
        // The copy set aside holds the damaged text byte for byte, even after the library file has
        // been rewritten.
        EXPECT_EQ(c.damaged, Files::readTextFile(GestureRecognizer::getLibriayPath() + ".damaged").value_or(""));
    }
    // A damaged name list gives the library's gestures their places again.
    ASSERT_TRUE(Files::writeFileAtomically(GestureRecognizer::getGestureKeyPath(), std::string("<?xml vers")));
    auto library = GestureRecognizer::initGestureRecognizer();
    // The last case left Call_1_100, Call_3_300 and Sms_4_400 in the library. They get their
    // places in name order, and the list shows that order from its end.
    EXPECT_EQ((std::vector<std::string>{"Sms_4_400", "Call_3_300", "Call_1_100"}), listed(*library));
    EXPECT_TRUE(Files::exists(GestureRecognizer::getGestureKeyPath() + ".damaged"));
}

TEST_F(GestureLibraryTest, AFullDiskOrReadOnlyFolderFailsTheChangeAndChangesNothing) {
    auto library = GestureRecognizer::initGestureRecognizer();
    ASSERT_TRUE(library->addGesture(oneStroke("Call_1_100", curl(30))));
    for (int error : {ENOSPC, EROFS}) {
        SCOPED_TRACE(error);
        const auto before = std::make_tuple(nameFile(), libraryFile(), templateFile());
        // Covers the documents folder, where the library keeps its files, so adding and removing
        // both meet the error.
        platform::FileFaults::failWritesBelow(Files::documentsDirectory(), error);
        EXPECT_FALSE(library->addGesture(oneStroke("Call_2_200", zed(30))));
        EXPECT_FALSE(library->removeGesture("Call_1_100"));
        // Lifted before the comparison, and so that the next round sets its own error on a working
        // disk.
        platform::FileFaults::clear();
        EXPECT_EQ(before, std::make_tuple(nameFile(), libraryFile(), templateFile()));
        // The recogniser in memory agrees with the files: no template of the refused one.
        EXPECT_EQ((std::vector<std::string>{"Call_1_100"}), keys(library->recognizer().templates()));
        // The refused removal counts here as much as the refused addition: Call_1_100 is still
        // listed.
        EXPECT_EQ((std::vector<std::string>{"Call_1_100"}), listed(*library));
    }
}
