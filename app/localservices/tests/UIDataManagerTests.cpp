#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/localservices/IndexData.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/ZipDataDownloadJob.h"
#include "app/localservices/tests/LocalServicesTestSupport.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace {

class UIDataManagerTest : public LocalServicesTest {
protected:
    UIDataManager& manager = UIDataManager::instance();

    std::shared_ptr<IndexData> index(const std::string& text) {
        return std::make_shared<IndexData>(IndexData::initWithJson(json(text)));
    }
    // One coupon page: a coupon that is not for this system, then two valid ones.
    std::shared_ptr<IndexData> couponPage(const std::string& prefix) {
        return index(R"({"sections":[{"type":"coupon","index":70,"title":"t","query_id":")" + prefix +
                     R"(","coupons":[{"identifier":")" + prefix + R"(-android","filter":{"os":"android"}},
                     {"identifier":")" +
                     prefix + R"(-1"},{"identifier":")" + prefix + R"(-2"}]}]})");
    }
    // "type@index" of each group of the shown index.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        if (auto data = manager.indexData())
            for (const auto& g : data->groupArray) out.push_back(g->sectionType + "@" + std::to_string(g->index));
        return out;
    }
    // The shown coupons by identifier, with "*" after the one marked first.
    std::vector<std::string> shownCoupons() const {
        std::vector<std::string> out;
        if (auto data = manager.indexData())
            for (const auto& g : data->groupArray)
                for (const auto& s : g->sectionArray)
                    if (auto c = std::dynamic_pointer_cast<SectionCoupon>(s))
                        out.push_back(c->coupon->identifier.value_or("?") + (c->isFirst ? "*" : ""));
        return out;
    }
};

}  // namespace

TEST_F(UIDataManagerTest, MergesBothSourcesByPositionAndShowsThemOnlyWhenPublished) {
    EXPECT_EQ(nullptr, manager.indexData());  // before the first build: no sections
    manager.updateWithLocalData(index(R"({"sections":[
        {"type":"separator","index":30,"attrs":{}},
        {"type":"search","index":20,"tips":"local"},
        {"type":"search","index":40,"tips":"not here","filter":{"os":"android"}}]})"));
    manager.updateWithNetData(index(R"({"sections":[
        {"type":"separator","index":10,"attrs":{}},
        {"type":"search","index":20,"tips":"network"}]})"));
    EXPECT_EQ(nullptr, manager.indexData());  // built, not yet published
    manager.updateToUIData();
    // A local and a network group at one position both stay.
    EXPECT_EQ((std::vector<std::string>{"separator@10", "search@20", "search@20", "separator@30"}), shown());
    const auto published = manager.indexData();
    manager.updateToUIData();
    EXPECT_EQ(published, manager.indexData());  // publishing again changes nothing

    manager.updateWithNetData(nullptr);  // an absent source adds nothing
    EXPECT_EQ(published, manager.indexData());
    manager.updateToUIData();
    EXPECT_EQ((std::vector<std::string>{"search@20", "separator@30"}), shown());
}

TEST_F(UIDataManagerTest, CouponPagesAppendAndMarkTheFirstCouponAfterEachRebuild) {
    manager.updateWithCouponData(couponPage("early"));  // no working index yet: dropped
    manager.updateWithLocalData(index(R"({"sections":[{"type":"separator","index":10,"attrs":{}}]})"));
    manager.updateToUIData();
    const auto before = manager.indexData();

    manager.updateWithCouponData(couponPage("a"));
    EXPECT_TRUE(manager.hasCoupon());
    EXPECT_EQ(before, manager.indexData());
    EXPECT_EQ(1u, before->groupArray.size());  // the published index is never changed
    manager.updateToUIData();
    EXPECT_EQ((std::vector<std::string>{"a-1*", "a-2"}), shownCoupons());

    manager.updateWithCouponData(couponPage("b"));
    manager.updateWithCouponData(std::make_shared<IndexData>());  // a page without groups
    manager.updateToUIData();
    EXPECT_EQ((std::vector<std::string>{"a-1*", "a-2", "b-1", "b-2"}), shownCoupons());

    manager.updateIndexData();  // a rebuild: no coupons until the next page
    EXPECT_FALSE(manager.hasCoupon());
    manager.updateToUIData();
    EXPECT_EQ(std::vector<std::string>{}, shownCoupons());
    manager.updateWithCouponData(couponPage("c"));
    manager.updateToUIData();
    EXPECT_EQ((std::vector<std::string>{"c-1*", "c-2"}), shownCoupons());
}

// Coupon pages appended on a worker while the main thread reads and publishes: the list
// only ever sees whole indexes (run under ThreadSanitizer by scripts/tsan.sh).
TEST_F(UIDataManagerTest, PagesAppendedOnAWorkerWhileTheMainThreadReads) {
    manager.updateWithLocalData(index(R"({"sections":[{"type":"separator","index":10,"attrs":{}}]})"));
    manager.updateToUIData();
    std::vector<std::shared_ptr<IndexData>> pages;
    for (int i = 0; i < 40; ++i) pages.push_back(couponPage("p" + std::to_string(i)));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (const auto& page : pages) manager.updateWithCouponData(page);
        done = true;
    });
    size_t seen = 0;
    while (!done) {
        manager.updateToUIData();
        size_t coupons = 0;
        for (const auto& g : manager.indexData()->groupArray)
            for (const auto& s : g->sectionArray)
                if (auto c = std::dynamic_pointer_cast<SectionCoupon>(s); c && c->coupon->identifier) ++coupons;
        EXPECT_EQ(0u, coupons % 2);  // whole pages only
        EXPECT_GE(coupons, seen);
        seen = coupons;
    }
    worker.join();
    manager.updateToUIData();
    EXPECT_EQ(80u, shownCoupons().size());
}

TEST_F(UIDataManagerTest, ClickGuardDropsTapsForHalfASecond) {
    EXPECT_FALSE(manager.checkDoubleClick());  // t: accepted
    EXPECT_TRUE(manager.isButtonClicked());
    clock->advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(manager.checkDoubleClick());  // t + 0.3 s: dropped, the lock is not renewed
    clock->advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(manager.isButtonClicked());
    EXPECT_FALSE(manager.checkDoubleClick());  // t + 0.5 s: accepted
    EXPECT_TRUE(manager.checkDoubleClick());
}

TEST_F(UIDataManagerTest, PageAndTableAreHeldWeaklyAndForgottenOnlyByTheirPage) {
    auto page = std::make_shared<platform::ViewController>();
    auto table = std::make_shared<platform::TableView>();
    auto other = std::make_shared<platform::ViewController>();
    manager.deallocUI(other.get());  // no table held: the page stays
    manager.setViewController(page);
    manager.deallocUI(other.get());
    EXPECT_EQ(page, manager.viewController());

    manager.setTableView(table);
    manager.deallocUI(other.get());  // another page's end leaves this page's registration
    EXPECT_EQ(table, manager.tableView());
    manager.deallocUI(page.get());
    EXPECT_EQ(nullptr, manager.tableView());
    EXPECT_EQ(nullptr, manager.viewController());

    manager.setTableView(table);
    table.reset();  // a table that is gone reads as none
    EXPECT_EQ(nullptr, manager.tableView());
}

TEST_F(UIDataManagerTest, FooterCountsItsCallsAndThePackageJobIsADataPackage) {
    std::vector<bool> answers;
    for (int i = 0; i < 8; ++i) answers.push_back(manager.isCrazyScroll());
    EXPECT_EQ((std::vector<bool>{false, false, false, true, false, false, false, true}), answers);

    auto job = ZipDataDownloadJob::initWithUrlAndPathAndIdentifier("https://p.test/u?ver=3", "/tmp/x.zip", "zip");
    EXPECT_EQ(0, job->downloadType);
    EXPECT_EQ(0.0f, job->size);
    EXPECT_EQ("https://p.test/u?ver=3", job->url);
    EXPECT_EQ("/tmp/x.zip", job->targetPath);
    EXPECT_EQ("zip", job->identity);
    EXPECT_EQ("", job->errorMessage);
}
