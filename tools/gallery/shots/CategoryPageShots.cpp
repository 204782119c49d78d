// The local-services category pages: the extended page behind a category tile in its three
// layouts ("更多", a category's sub-categories, a group of recommended services) and the
// search row's city selector, idle and pressed.
#include "app/localservices/ui/CitySelectView.h"
#include "app/localservices/IndexItems.h"
#include "app/localservices/ui/NewCategoryCellView.h"
#include "app/localservices/ui/SearchRowView.h"
#include "app/localservices/UIDataManager.h"
#include "app/uikit/AppContext.h"
#include "app/web/LocalStorage.h"
#include "app/web/WebPagesState.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "tools/gallery/Gallery.h"
#include "tools/phonesim/Simulator.h"

namespace gallery {

namespace {

// Builds sample category tiles in memory and opens the extended page on them, once for each of the
// three layouts, and also shows two search rows with the city selector. pageItem picks the data
// for a layout and composes it from tileOf, group and service; showCategoryPage wraps that in a
// shot which first puts the icons in place, then opens the page. The More layout differs in that
// its tiles travel through the shared UIDataManager rather than in the opened item, so those shots
// carry a clean-up that empties it again.
enum class CategoryPage { More, SubCategories, Recommended };

// The packaged bundle's icons in the work space, where the pages read them.
void placeCategoryIcons() {
    const std::string space = WebPagesState::webWorkSpacePath();
    for (const char* name :
         {"icons/taxi.png", "icons/food.png", "icons/movie.png", "icons/hotel.png", "icons/express.png",
          "icons/recharge.png", "icons/coupon.png", "res/image/index/item_icon/gengduo.png"}) {
        const std::string target = platform::Files::join(space, name);
        // An icon already in the work space is kept, so only the first shot has to copy.
        if (platform::Files::exists(target)) continue;
        // Cutting at the last slash leaves the icon's directory, which must exist before the copy;
        // for the last name that is res/image/index/item_icon below the work space.
        platform::Files::createDirectories(target.substr(0, target.rfind('/')));
        // Sample data: a failure shows in the picture.
        (void)platform::Files::copyFile(platform::Files::pathForResource(std::string("webpages/") + name), target);
    }
}

// The text must be valid JSON, since the value is taken with no fallback.
platform::Value pageJson(const std::string& text) { return platform::Json::parse(text).value(); }

// Builds the JSON by joining strings. id and title go in unescaped, so they must hold no quotes or
// backslashes, and extra lands just before the closing brace, so it must begin with a comma. For
// example, an extra of , "subTitle": "x" adds one more member after the link.
std::shared_ptr<CategoryItem> service(const std::string& id, const std::string& title, const std::string& extra = "") {
    return CategoryItem::initWithJson(pageJson(R"({"identifier": ")" + id + R"(", "title": ")" + title +
                                               R"(", "link": {"url": "https://svc.test/)" + id + "\"}" + extra + "}"));
}

// The services may be empty, which gives a group with a title but nothing to show under it.
std::shared_ptr<SubCategoryItem> group(const std::string& title, const std::string& iconPath,
                                       std::vector<std::shared_ptr<CategoryItem>> services) {
    auto g = std::make_shared<SubCategoryItem>();
    g->title = title;
    g->iconPath = iconPath;
    g->type = "itemCategory";
    g->cellCategories = std::move(services);
    return g;
}

std::shared_ptr<NewCategoryItem> tileOf(const std::string& type, const std::string& title, const std::string& iconPath,
                                        const std::string& subTitle,
                                        std::vector<std::shared_ptr<SubCategoryItem>> subs) {
    auto t = std::make_shared<NewCategoryItem>();
    t->type = type;
    t->title = title;
    t->subTitle = subTitle;
    t->iconPath = iconPath;
    // The title doubles as the category id, so tiles that should be told apart need different
    // titles.
    t->categoryId = title;
    t->subItems = std::move(subs);
    return t;
}

// The type given to tileOf goes with the layout: item_more, itemCategory or itemRecommand. The
// last two carry their content in the item's own groups.
std::shared_ptr<NewCategoryItem> pageItem(CategoryPage page) {
    switch (page) {
    case CategoryPage::More: {
        // Each row holds a title, an icon path and a subtitle, which may be empty.
        const char* tiles[][3] = {{"电影", "icons/movie.png", "今日特价"},   {"充值", "icons/recharge.png", "话费流量"},
                                  {"优惠券", "icons/coupon.png", ""},        {"酒店", "icons/hotel.png", "低至5折"},
                                  {"快递", "icons/express.png", "上门取件"}, {"打车", "icons/taxi.png", ""},
                                  {"外卖", "icons/food.png", "满30减10"}};
        std::vector<std::shared_ptr<NewCategoryItem>> extra;
        // Every tile gets a single group with a single service, both named after the tile itself.
        for (const auto& t : tiles)
            extra.push_back(tileOf("itemCategory", t[0], t[1], t[2], {group(t[0], t[1], {service(t[0], t[0])})}));
        // Only the first tile gets a highlight, so the page shows tiles with and without one.
        extra[0]->highlightItem.type = "normal";
        extra[0]->highlightItem.hotKey = "新";
        // The opened item has no groups of its own; the seven tiles reach the page through this
        // shared list, so it must be set before the page opens.
        UIDataManager::instance().setCategoryExtendData(extra);
        return tileOf("item_more", "更多", "", "", {});
    }
    case CategoryPage::SubCategories:
        // The three groups hold four, zero and five services. The empty one is there to show that
        // the page skips it, and the second and third services of the first group add a subtitle
        // and a highlight.
        return tileOf("itemCategory", "美食", "icons/food.png", "",
                      {group("外卖", "/icons/food.png",
                             {service("f1", "快餐简餐"), service("f2", "甜品饮品", R"(, "subTitle": "新")"),
                              service("f3", "火锅", R"(, "highlightStyle": "normal", "highlightText": "惠")"),
                              service("f4", "日韩料理")}),
                       group("空的", "/icons/movie.png", {}),
                       group("到店", "/icons/hotel.png",
                             {service("d1", "自助餐"), service("d2", "西餐"), service("d3", "烧烤"),
                              service("d4", "小吃快餐"), service("d5", "咖啡厅")})});
    case CategoryPage::Recommended:
        // The groups have no icons here; each service brings its own in the extra JSON. Two groups
        // of two services make four tiles.
        return tileOf("itemRecommand", "推荐服务", "", "",
                      {group("a", "",
                             {service("r1", "打车", R"(, "iconPath": "icons/taxi.png", "subTitle": "三分钟上车")"),
                              service("r2", "快递", R"(, "iconPath": "icons/express.png")")}),
                       group("b", "",
                             {service("r3", "充值", R"(, "iconPath": "icons/recharge.png", "subTitle": "九五折")"),
                              service("r4", "电影", R"(, "iconPath": "icons/movie.png")")})});
    }
    // Each enumerator returns above, so this is reached only by a value outside the enum.
    return nullptr;
}

std::function<bool(phonesim::Simulator&, std::string*)> showCategoryPage(CategoryPage page) {
    // The item is built when the shot runs, not when it is registered. Otherwise the More data
    // would enter the shared list at registration and could be emptied by another shot's clean-up.
    return [page](phonesim::Simulator& sim, std::string* error) {
        // The call that opens the page is given no controller and its result is not looked at, so
        // a missing one is reported here.
        if (!AppContext::get().navigationController()) {
            if (error) *error = "no navigation controller";
            return false;
        }
        placeCategoryIcons();
        NewCategoryCellView::startExtendCatgoryViewControllerWithItem(pageItem(page));
        sim.advance(1);
        return true;
    };
}

// Two search rows: the city selector idle, and pressed.
class CityRowsPage : public platform::ViewController {
public:
    std::string className() const override { return "CityRowsPage"; }
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::Color::fromRGB(0xf0f0f0));
        const double w = root->bounds().size.width;
        auto search = SectionSearch::initWithJson(
            pageJson(R"({"type": "search", "tips": "搜索商家、服务", "link": {"url": "https://svc.test/search"}})"));
        // The stored city is changed between the two rows, so that each row is created with its
        // own city in the store.
        LocalStorage::setItemForKey("_city", platform::Value("北京"));
        root->addSubview(SearchRowView::initWithFrame({0, 40, w, SearchRowView::kRowHeight}, search));
        LocalStorage::setItemForKey("_city", platform::Value("乌鲁木齐"));
        auto pressed = SearchRowView::initWithFrame({0, 100, w, SearchRowView::kRowHeight}, search);
        // The long name is drawn before the pressed state is set, so the second selector shows
        // both at once.
        pressed->citySelectView()->drawView("乌鲁木齐");
        pressed->citySelectView()->setPressed(true);
        root->addSubview(pressed);
    }
};

}  // namespace

void addCategoryPageShots(std::vector<GalleryShot>& shots) {
    // Only the More page fills the shared list; for the other two category pages emptying it
    // changes nothing.
    auto tidy = [](phonesim::Simulator&) { UIDataManager::instance().setCategoryExtendData({}); };
    shots.push_back({"localservices-category-more",
                     "Category page behind the \"更多\" tile: the tiles that did not fit", false, false,
                     showCategoryPage(CategoryPage::More), tidy});
    shots.push_back({"localservices-category-subcategories",
                     "Category page of a category: its sub-categories with their services (an empty one skipped)",
                     false, false, showCategoryPage(CategoryPage::SubCategories), tidy});
    shots.push_back({"localservices-category-recommend",
                     "Category page of recommended services: one tile each, a tap opens the service", false, false,
                     showCategoryPage(CategoryPage::Recommended), tidy});
    shots.push_back({"localservices-city-selector", "Search row's city selector: idle, and pressed with a long city",
                     false, false, [](phonesim::Simulator& sim, std::string* error) {
                         auto nav = AppContext::get().navigationController();
                         if (!nav) {
                             if (error) *error = "no navigation controller";
                             return false;
                         }
                         // This page needs no category data or icons, so it is pushed directly and
                         // has no clean-up.
                         nav->pushViewController(std::make_shared<CityRowsPage>(), false);
                         sim.advance(1);
                         return true;
                     }});
}

}  // namespace gallery
