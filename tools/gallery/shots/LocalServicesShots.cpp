// The local-services home page's rows: the search row (idle and editing), the category,
// favourite and recommendation rows, a coupon and the load-more footer in each state.
#include <cmath>

#include "app/localservices/ui/AnnouncementRowView.h"
#include "app/localservices/ui/CouponCellView.h"
#include "app/localservices/ui/FavouriteRowView.h"
#include "app/localservices/IndexData.h"
#include "app/localservices/ui/LoadMoreTableFooterView.h"
#include "app/localservices/ui/NewCategoryRowView.h"
#include "app/localservices/ui/RecommendCellView.h"
#include "app/localservices/ui/SearchCellView.h"
#include "app/localservices/ui/SearchRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/localservices/ui/YPUIView.h"
#include "app/uikit/AppContext.h"
#include "app/web/LocalStorage.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// The result is unwrapped without a check, so pass only text known to be well formed, such as the
// literals in this file.
platform::Value homeJson(const std::string& text) { return platform::Json::parse(text).value(); }

// The packaged web bundle's icons and city list, in the work space where the cells read
// them (the simulator may not have deployed the bundle yet).
void placeBundleFiles() {
    // Only missing files are copied, so a bundle that is already deployed is left as it is and a
    // second call copies nothing.
    const std::string space = WebPagesState::webWorkSpacePath();
    // These are the icons the sample rows name in their iconPath; a new icon in the samples needs
    // its name here too. For example "taxi" becomes "icons/taxi.png", read from
    // "webpages/icons/taxi.png" in the resources and written under the same relative path in the
    // work space.
    for (const char* name : {"taxi", "food", "movie", "hotel", "express", "recharge", "coupon"}) {
        const std::string file = std::string("icons/") + name + ".png";
        if (!platform::Files::exists(platform::Files::join(space, file)))
            // Sample data: a failure shows in the picture.
            (void)platform::Files::copyFile(platform::Files::pathForResource("webpages/" + file),
                                            platform::Files::join(space, file));
    }
    if (!platform::Files::exists(platform::Files::join(space, "city_en_zh")))
        // Sample data: a failure shows in the picture.
        (void)platform::Files::copyFile(platform::Files::pathForResource("webpages/city_en_zh"),
                                        platform::Files::join(space, "city_en_zh"));
}

// Only the first favourite has a highlight, so one row shows a tile with the ribbon beside tiles
// without it.
constexpr const char* kFavourites = R"({"type": "favourite", "title": "常用服务", "favourites": [
  {"identifier": "g-taxi", "title": "打车", "subTitle": "三分钟上车", "iconPath": "icons/taxi.png",
   "highlightStyle": "normal", "highlightText": "新"},
  {"identifier": "g-food", "title": "外卖", "subTitle": "满30减10", "iconPath": "icons/food.png"},
  {"identifier": "g-movie", "title": "电影", "subTitle": "今日特价", "iconPath": "icons/movie.png"}]})";

// The count equals the number of entries in the array. Each category holds a section with one
// item, so none of them is empty.
constexpr const char* kCategories = R"({"type": "category", "title": "生活服务", "count": 3, "categories": [
  {"identifier": "c1", "name": "酒店", "title": "酒店", "categoryId": "c1", "sections": [{"type": "itemCategory", "itemCategories": [{"identifier": "x"}]}]},
  {"identifier": "c2", "name": "快递", "title": "快递", "categoryId": "c2", "sections": [{"type": "itemCategory", "itemCategories": [{"identifier": "x"}]}]},
  {"identifier": "c3", "name": "充值", "title": "充值", "categoryId": "c3", "sections": [{"type": "itemCategory", "itemCategories": [{"identifier": "x"}]}]}]})";

// One entry for each look of the mark: a red point, a rectangle with text, the normal style with
// text, and no mark. buildRows reads exactly four entries, so the array must not become shorter,
// and a fifth would not be drawn.
constexpr const char* kRecommends[] = {
    R"({"identifier": "g-r1", "title": "酒店", "iconPath": "icons/hotel.png", "highlightStyle": "redpoint"})",
    R"({"identifier": "g-r2", "title": "快递", "iconPath": "icons/express.png", "highlightStyle": "rectangle", "highlightText": "免费"})",
    R"({"identifier": "g-r3", "title": "充值", "iconPath": "icons/recharge.png", "highlightStyle": "normal", "highlightText": "惠"})",
    R"({"identifier": "g-r4", "title": "优惠券", "iconPath": "icons/coupon.png"})",
};

// A page holding the home page's rows in a scroll view, dimming the list under the search
// row while the bar is edited as the tab page does.
class HomeRowsPage : public platform::ViewController, public YPAccessoryControl {
public:
    // The flag is read once, when the view loads, and decides which of the two layouts is built.
    explicit HomeRowsPage(bool footers) : footers_(footers) { setTitle("生活"); }
    std::string className() const override { return "HomeRowsPage"; }

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::Color::fromRGB(0xf0f0f0));
        // The rows get fixed frames from this width and are not laid out again, so the root view
        // must have its final width by now.
        const double w = root->bounds().size.width;
        list_ = std::make_shared<platform::ScrollView>(root->bounds());
        root->addSubview(list_);
        // The page registers itself before any row is built, so a row that asks the manager for
        // its controller gets this page. Taking the shared pointer requires that a shared_ptr
        // already owns the page, as in showHomeRows.
        UIDataManager::instance().setViewController(
            std::static_pointer_cast<platform::ViewController>(platform::ViewController::shared_from_this()));
        if (footers_)
            buildFooters(w);
        else
            buildRows(w);
    }

    void controlAccessoryView(double alpha) override {
        // The footer page never creates the dimming layer, so there is nothing to change there.
        if (!dim_) return;
        // An alpha of 0 or less takes the layer away completely instead of leaving a transparent
        // view over the rows; 0.5 shows it at half strength.
        dim_->setHidden(alpha <= 0);
        dim_->setAlpha(alpha);
    }

private:
    void buildRows(double w) {
        // The top edge of the next row. Each block places its row here and then adds that row's
        // height and gap, so a changed height must be changed in both places.
        double y = 0;
        // The files must be in place before the first cell is built, because the cells look up
        // their icons by path.
        placeBundleFiles();
        // The city is stored before the search row is made, so the row can show it from the start.
        LocalStorage::setItemForKey("_city", platform::Value("北京"));
        auto search = SectionSearch::initWithJson(
            homeJson(R"({"type": "search", "tips": "搜索商家、服务", "link": {"url": "https://svc.test/search"}})"));
        auto searchRow = SearchRowView::initWithFrame({0, y, w, SearchRowView::kRowHeight}, search);
        list_->addSubview(searchRow);
        y += SearchRowView::kRowHeight + 8;
        // Remembers where the rows under the search row begin; the dimming layer takes its top
        // from it.
        const double content = y;

        // Both texts go into a single group and therefore into one row, not one row each.
        auto announcements = std::make_shared<SectionGroup>("announcement", 2);
        for (const char* text : {"春节期间快递服务时间调整，请提前下单", "新用户打车首单立减10元"}) {
            auto a = std::make_shared<SectionAnnouncement>();
            a->text = text;
            announcements->sectionArray.push_back(a);
        }
        list_->addSubview(AnnouncementRowView::initWithFrame({0, y, w, 40}, announcements));
        y += 40 + 8;

        auto categories = SectionNewCategory::initWithJson(homeJson(kCategories));
        // The category and favourite rows grow with the layout scale, the other rows keep fixed
        // heights. At a scale of 1.2 the favourite row is 130 * 1.2 = 156 points high.
        const double s = ypLayoutScale();
        // The section's first row: the header band over a row of 100-point tiles.
        const double categoryHeight = (NewCategoryRowView::kHeaderHeight + 100) * s;
        auto categoryRow = NewCategoryRowView::initWithFrame({0, y, w, categoryHeight}, categories, {0, 0}, true);
        list_->addSubview(categoryRow);
        y += categoryHeight + 8;

        auto favourites = SectionFavourite::initWithJson(homeJson(kFavourites));
        auto favouriteRow = FavouriteRowView::initWithFrame({0, y, w, 130 * s}, favourites, {0, 0});
        list_->addSubview(favouriteRow);
        y += 130 * s + 8;

        // Rounding down keeps the cells on whole points. A width of 375 gives 93 for each cell, so
        // the four take 372 and 3 points stay free at the right; 320 divides evenly into 80.
        const double cw = std::floor(w / 4);
        for (int i = 0; i < 4; ++i) {
            auto cell = RecommendCellView::initWithFrame({i * cw, y, cw, 100},
                                                         CategoryItem::initWithJson(homeJson(kRecommends[i])));
            // The cell's index counts from 1 while the loop counts from 0, so the four cells get 1
            // to 4.
            cell->drawViewWithIndex(i + 1);
            list_->addSubview(cell);
        }
        y += 100 + 8;

        auto coupon = CouponCellView::initWithFrame(
            {0, y, w, 96},
            CouponItem::initWithJson(homeJson(
                R"({"title": "双人下午茶套餐，含两杯饮品与甜点拼盘", "subTitle": "周一至周五可用，无需预约，不与其他优惠同享", "dis": "1.2km", "price": "¥58", "priceSale": "¥98", "join": "已售1203", "iconPath": "icons/food.png"})")));
        list_->addSubview(coupon);
        // No gap is added here: the footer follows directly under the coupon.
        y += 96;

        // The footer keeps the state it is created with; buildFooters shows the states one by one.
        auto footer = LoadMoreTableFooterView::initWithFrame({0, y, w, 60});
        list_->addSubview(footer);
        y += 60;
        // The height is the sum of the rows alone. The dimming layer added below is much taller,
        // but it does not lengthen the scroll range because the size is set explicitly.
        list_->setContentSize({w, y});

        // The 8 taken off is the gap under the search row, so the layer starts exactly at that
        // row's lower edge: content is kRowHeight + 8, the top is kRowHeight. The search row
        // itself is never covered.
        dim_ = std::make_shared<platform::View>(platform::Rect{0, content - 8, w, 2000});
        dim_->setBackgroundColor(platform::Color::blackColor());
        dim_->setHidden(true);
        // Added last so that it lies above all the rows. It stays hidden until
        // controlAccessoryView gets an alpha above 0.
        list_->addSubview(dim_);
    }

    void buildFooters(double w) {
        const int states[] = {LoadMoreTableFooterView::Normal, LoadMoreTableFooterView::Pulling,
                              LoadMoreTableFooterView::Loading, LoadMoreTableFooterView::NoMore,
                              LoadMoreTableFooterView::Failed};
        // Footers of 60 points at steps of 70 leave gaps of 10: their tops are at 10, 80, 150, 220
        // and 290, and the content ends at 360.
        double y = 10;
        for (int state : states) {
            auto footer = LoadMoreTableFooterView::initWithFrame({0, y, w, 60});
            footer->setState(state);
            list_->addSubview(footer);
            y += 70;
        }
        list_->setContentSize({w, y});
    }

    bool footers_;
    std::shared_ptr<platform::ScrollView> list_;
    // Null on the footer page and until the rows are built.
    std::shared_ptr<platform::View> dim_;
};

// Both flags are captured by value because the returned function runs long after this call.
// Editing needs the page with rows, since the footer page builds no search row; the shots below
// never ask for both.
std::function<bool(phonesim::Simulator&, std::string*)> showHomeRows(bool footers, bool editing) {
    return [footers, editing](phonesim::Simulator& sim, std::string* error) {
        auto nav = AppContext::get().navigationController();
        if (!nav) {
            if (error) *error = "no navigation controller";
            return false;
        }
        auto page = std::make_shared<HomeRowsPage>(footers);
        nav->pushViewController(page, false);
        // The pushed page needs this time to load its view and build its rows before the search
        // bar is looked up.
        sim.advance(1);
        if (editing) {
            // The page does not keep its search bar, so it is fetched from the shared manager, and
            // a missing one is reported as a failure.
            auto bar = UIDataManager::instance().searchBar();
            if (!bar) {
                if (error) *error = "no search bar registered";
                return false;
            }
            // Giving the field the focus starts editing as a tap would; the second that follows
            // lets the bar widen and the list dim.
            bar->textField()->becomeFirstResponder();
            sim.advance(1);
        }
        return true;
    };
}

}  // namespace

void addLocalServicesShots(std::vector<GalleryShot>& shots) {
    shots.push_back({"localservices-rows",
                     "Local-services rows: search row, announcements, categories, favourites with a ribbon, "
                     "recommendations with their marks, a coupon and the footer",
                     false, false, showHomeRows(false, false)});
    shots.push_back({"localservices-search-editing",
                     "Local-services search bar while edited: widened over the row, city hidden, list dimmed", false,
                     false, showHomeRows(false, true), [](phonesim::Simulator& sim) {
                         // Editing is ended here so that the focus does not carry over into the
                         // next shot. The bar is checked because tidying may follow a show that
                         // failed to find one.
                         if (auto bar = UIDataManager::instance().searchBar()) bar->textField()->resignFirstResponder();
                         sim.advance(1);
                     }});
    shots.push_back({"localservices-footer-states",
                     "Load-more footer: normal, release to load, loading, no more data, failed", false, false,
                     showHomeRows(true, false)});
}

}  // namespace gallery
