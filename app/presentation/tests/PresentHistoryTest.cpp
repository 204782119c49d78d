/*
 * Checks the per-feature history records and the property list file behind them: what is written
 * and read back, when records are dropped, and what a missing or damaged file gives. Tests change
 * records in memory or through the saving setters, then compare with the raw file or with a
 * freshly restored set. A lookup creates the record if it is missing, and a save drops records
 * whose feature is not in the loaded set, so the order of lookup, load and save matters. The
 * process-wide times are kept apart, in the user defaults.
 */
#include "app/presentation/PresentHistory.h"

#include "PresentationFixture.h"
#include "app/presentation/DummyAction.h"
#include "app/presentation/Presentations.h"
#include "app/presentation/PushEventFeature.h"
#include "app/presentation/ToolbarToast.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"

using platform::Value;

class PresentHistoryTest : public PresentationTest {
protected:
    std::shared_ptr<PresentHistoryManager> manager() { return system_->getHistoryManager(); }
    // Reads the file afresh on each call, so it shows only what was really saved. A missing or
    // unreadable file gives an empty Value instead of an error.
    Value stored() {
        auto v = platform::PropertyList::readFile(manager()->historiesStoragePath());
        return v ? *v : Value();
    }
    // Installs a set directly, without parsing rules, with one toast for each id. These ids are
    // what the next save goes by when it decides which records stay.
    void loadFeatures(std::initializer_list<const char*> ids) {
        auto set = std::make_shared<Presentations>();
        for (const char* id : ids) {
            auto toast = std::make_shared<ToolbarToast>();
            toast->setFeatureAndId(std::make_shared<PushEventFeature>(Value(Value::Dictionary{{"fid", id}})));
            toast->setAction(std::make_shared<DummyAction>());
            set->toasts.push_back(toast);
        }
        system_->setNewPresentations(set);
    }
};

TEST_F(PresentHistoryTest, StoreFileRoundTripsAndWritesPathsOnlyWhenSet) {
    auto a = manager()->getHistoryWithFeatureId("a");
    a->alreadyPresentTimes = 2;
    a->lastPresentTimtStamp = 1'600'000'000;
    a->isClear = true;
    a->clearType = 11;
    a->imagePath = "a.png";
    a->filePath = "a";
    // The fields of "a" were set in memory only. This saving setter on "b" writes the whole store,
    // so it puts "a" in the file as well.
    manager()->getHistoryWithFeatureId("b")->setIsClickedAndSave(true);

    Value file = stored();
    EXPECT_EQ(2, file["a"]["apt"].intValue());
    // The stored type matters as well as the value: counts are written as integers and flags as
    // booleans.
    EXPECT_TRUE(file["a"]["apt"].isInteger());
    EXPECT_TRUE(file["a"]["is_clear"].isBool());
    EXPECT_EQ("a.png", file["a"]["image_path"].stringValue());
    EXPECT_TRUE(file["b"]["is_read"].boolValue());
    // An unset path leaves out its key altogether, so reading back gives no path rather than an
    // empty one.
    EXPECT_FALSE(file["b"].contains("file_path"));
    EXPECT_FALSE(file["b"].contains("image_path"));

    auto restored = manager()->restoreHistories();
    ASSERT_EQ(2u, restored->container.size());
    const auto& ra = *restored->container["a"];
    EXPECT_EQ("a", ra.featureId);
    EXPECT_EQ(2, ra.alreadyPresentTimes);
    EXPECT_EQ(1'600'000'000, ra.lastPresentTimtStamp);
    EXPECT_TRUE(ra.isClear);
    EXPECT_EQ(11, ra.clearType);
    EXPECT_EQ(std::optional<std::string>("a.png"), ra.imagePath);
    EXPECT_EQ(std::optional<std::string>("a"), ra.filePath);
    EXPECT_TRUE(restored->container["b"]->isClicked);
    EXPECT_FALSE(restored->container["b"]->imagePath);
}

TEST_F(PresentHistoryTest, EverySaveSetterWritesTheFileAtOnce) {
    auto record = manager()->getHistoryWithFeatureId("7");
    // saveData is not called anywhere in this test, so each value can be in the file only because
    // its setter wrote it.
    record->setAlreadyPresentTimesAndSave(1);
    EXPECT_EQ(1, stored()["7"]["apt"].intValue());
    record->setIsShownAndSave(true);
    EXPECT_TRUE(stored()["7"]["is_shown"].boolValue());
    record->setImagePathAndSave("7.png");
    EXPECT_EQ("7.png", stored()["7"]["image_path"].stringValue());
}

TEST_F(PresentHistoryTest, RecordsOfDroppedFeaturesGoAtTheNextSave) {
    manager()->getHistoryWithFeatureId("kept")->alreadyPresentTimes = 1;
    manager()->getHistoryWithFeatureId("dropped")->alreadyPresentTimes = 1;
    system_->saveData();  // no loaded set: nothing is pruned
    EXPECT_TRUE(stored().contains("dropped"));

    // Once a set without "dropped" is loaded, the save removes that record from the file and from
    // memory. The lookup at the end therefore creates a new record with a count of 0 instead of
    // finding the old 1.
    loadFeatures({"kept"});
    system_->saveData();
    EXPECT_TRUE(stored().contains("kept"));
    EXPECT_FALSE(stored().contains("dropped"));
    // A feature that comes back starts afresh.
    EXPECT_EQ(0, manager()->getHistoryWithFeatureId("dropped")->alreadyPresentTimes);
}

TEST_F(PresentHistoryTest, MissingOrDamagedStoreGivesAnEmptySet) {
    EXPECT_TRUE(manager()->restoreHistories()->container.empty());
    // Covers two kinds of damage: text that is no property list at all, and a valid list whose
    // root is an array where a dictionary is needed. Both give an empty set, never null.
    for (std::string text :
         {std::string("not a plist"), std::string("<?xml version=\"1.0\"?><plist><array/></plist>")}) {
        EXPECT_TRUE(platform::Files::writeFileAtomically(manager()->historiesStoragePath(), text));
        auto set = manager()->restoreHistories();
        ASSERT_TRUE(set);
        EXPECT_TRUE(set->container.empty()) << text;
    }
    // An entry with missing keys reads as zero and NO.
    EXPECT_TRUE(platform::PropertyList::writeFile(manager()->historiesStoragePath(),
                                                  Value(Value::Dictionary{{"x", Value::Dictionary{{"apt", 3}}}})));
    auto set = manager()->restoreHistories();
    EXPECT_EQ(3, set->container["x"]->alreadyPresentTimes);
    EXPECT_FALSE(set->container["x"]->isShown);
}

TEST_F(PresentHistoryTest, NothingBeforeTheStoreIsInstalled) {
    // Without a store a lookup returns null instead of creating a record, and a save writes no
    // file. A save that comes too early therefore cannot replace the stored histories with an
    // empty set.
    manager()->setHistoriesWithHistories(nullptr);
    EXPECT_FALSE(manager()->getHistoryWithFeatureId("a"));
    system_->saveData();
    EXPECT_FALSE(platform::Files::exists(manager()->historiesStoragePath()));
}

TEST_F(PresentHistoryTest, ResetKeepsTimeStampCleanTypeAndPaths) {
    // The fields set here all start away from their defaults, so that a value that was kept can be
    // told from one that was cleared.
    PresentHistory h;
    h.alreadyPresentTimes = 4, h.isShown = h.isClicked = h.isClear = true;
    h.lastPresentTimtStamp = 9, h.clearType = 10, h.imagePath = "p";
    h.reset();
    EXPECT_EQ(0, h.alreadyPresentTimes);
    EXPECT_FALSE(h.isShown || h.isClicked || h.isClear);
    EXPECT_EQ(9, h.lastPresentTimtStamp);
    EXPECT_EQ(10, h.clearType);
    EXPECT_EQ(std::optional<std::string>("p"), h.imagePath);
}

TEST_F(PresentHistoryTest, ProcessWideTimesLiveInTheUserDefaults) {
    // The facade's creation set the first-used time.
    EXPECT_EQ(now(), PresentHistoryManager::getFirstUsedTime());
    // A time that was never set reads as 0.
    EXPECT_EQ(0, PresentHistoryManager::getLastToolbarPresentTime());
    PresentHistoryManager::setLastToolbarPresentTime(123);
    // Drops the cached defaults but not what was stored, so the 123 read next must come from
    // storage.
    platform::UserDefaults::resetAll();  // as a new process
    EXPECT_EQ(123, PresentHistoryManager::getLastToolbarPresentTime());
    // The key is part of the stored format: under another name, times saved earlier would no
    // longer be found.
    EXPECT_EQ(123, platform::UserDefaults::standard()->objectForKey("LAST_TOOLBAR_PRESENT_TIME").intValue());
}
