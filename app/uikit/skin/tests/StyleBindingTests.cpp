/*
 * Checks how named styles reach views, both directly through WithSkin::applySkinWithStyle and
 * through host bindings that SkinHandler records and a skin change replays. The fixture writes a
 * default skin package holding most of the styles the tests name, then resets the shared resource
 * manager. The binding tests register a root view with the manager, call changeSkin and look at
 * what the views received. Handlers and the manager are shared between tests, so these tests
 * unregister their roots before they end.
 */
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "app/uikit/skin/SelfSkinChangeProtocol.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using platform::Color;
using platform::Value;
namespace CS = platform::ControlState;

namespace {
// Records the style names it is handed, in order, and reports them as handled. A test reads got to
// see which names arrived and how often.
class SelfStyledView : public platform::View, public SelfSkinChangeProtocol {
public:
    std::vector<std::string> got;
    bool selfSkinChange(const std::string& style) override {
        got.push_back(style);
        return true;
    }
};

// A stand-in page: anything with view() can host bindings.
struct Page {
    // Held by shared_ptr, so a copy of a Page has the same root view as the page it was copied
    // from.
    std::shared_ptr<platform::View> root = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 568});
    std::shared_ptr<platform::View> view() const { return root; }
};

class StyleBindingTest : public SkinTest {
protected:
    // The base SetUp comes first, and the manager is reset last, when the package is already on
    // disk, so the next sharedManager() call works from these styles.
    void SetUp() override {
        SkinTest::SetUp();
        // Colours are written as red, green and blue bytes: "0x00FF00" is expected back as (0, 1,
        // 0) with alpha 1. Two spellings of keys occur: plain names such as "textColor" for
        // buttons and cells, and names with a kind at the end, such as "textColor_color", for
        // generic properties.
        Dict styles{
            {"button_style", Dict{{"textColor", "0x0000FF"},
                                  {"textColor_ht", "0x00FF00"},
                                  {"imagaForDisabledState", "a@2x.png"},
                                  {"backgroundImage_ht", "b@2x.png"},
                                  {"font", "112"}}},
            {"table_style", Dict{{"backgroundColor", "0x00FF00"}}},
            {"cellImage_style", Dict{{"backgroundColor", "a@2x.png"},
                                     {"textColor", "0x0000FF"},
                                     {"detailLabel_textColor", "0x00FF00"},
                                     {"textColor_ht", "0xFF0000"}}},
            {"cellColour_style", Dict{{"backgroundColor", "0x0000FF"}, {"selectedBackgroundColor", "0xFF0000"}}},
            {"label_style",
             Dict{{"textColor_color", "0x0000FF"}, {"font_font", "13"}, {"frame_color", "0xFF0000"}, {"toTop", true}}},
            {"plain_style", Dict{{"textColor_color", "0x0000FF"}}},
            {"bg_color", "0x00FF00"},
            {"pic_image", "a@2x.png"},
        };
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, styles,
                     {{"zv_color_white", "0xFFFFFF"}}, {});
        ZVDialerResourceManager::resetSharedManager();
    }
};
}  // namespace

TEST_F(StyleBindingTest, ButtonDictionary) {
    auto b = std::make_shared<platform::Button>(platform::Rect{0, 0, 100, 40});
    // One dictionary fills titles, backgrounds and font in a single call, and the call answers
    // true.
    EXPECT_TRUE(WithSkin::applySkinWithStyle(*b, std::string("button_style")));
    expectColor(*b->titleColorForState(CS::Normal), 0, 0, 1, 1);
    // "textColor_ht" colours both the highlighted and the selected title.
    expectColor(*b->titleColorForState(CS::Highlighted), 0, 1, 0, 1);
    expectColor(*b->titleColorForState(CS::Selected), 0, 1, 0, 1);
    // "imagaForDisabledState" is the disabled background image, not the image.
    EXPECT_NE(nullptr, b->backgroundImageForState(CS::Disabled));
    EXPECT_EQ(nullptr, b->imageForState(CS::Disabled));
    EXPECT_NE(nullptr, b->backgroundImageForState(CS::Highlighted));
    // The style has no key for a normal background, so that state must stay empty while the states
    // it does name are filled.
    EXPECT_EQ(nullptr, b->backgroundImageForState(CS::Normal));
    // The font value "112" is expected to give 12 points, whereas "13" in the label test gives 13.
    EXPECT_EQ(12, b->titleLabel()->font().pointSize());
    // An "_image" style is the normal image.
    EXPECT_FALSE(WithSkin::applySkinWithStyle(*b, std::string("pic_image")));
    // The image is set although the call above returned false, so a false result does not mean
    // that nothing was applied.
    EXPECT_NE(nullptr, b->imageForState(CS::Normal));
}

TEST_F(StyleBindingTest, TableAndCells) {
    auto table = std::make_shared<platform::TableView>();
    // No "seperatorColor" in the style: the separator becomes clear.
    WithSkin::applySkinWithStyle(*table, std::string("table_style"));
    EXPECT_EQ(Color::clearColor(), table->separatorColor());
    expectColor(*table->backgroundColor(), 0, 1, 0, 1);

    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Subtitle);
    cell->setFrame({0, 0, 320, 60});
    // Red to begin with, so the clear colour expected below can only have come from applying the
    // style.
    cell->textLabel()->setBackgroundColor(Color::redColor());
    WithSkin::applySkinWithStyle(*cell, std::string("cellImage_style"));
    auto iv = std::dynamic_pointer_cast<platform::ImageView>(cell->backgroundView());
    // ASSERT and not EXPECT, because the lines that follow dereference iv and then its image.
    ASSERT_NE(nullptr, iv);  // a value ending "2x.png" is an image background
    ASSERT_NE(nullptr, iv->image());
    // Stretched to the row, the picture keeps its edges (the separator line) at their size.
    EXPECT_EQ((platform::EdgeInsets{1, 1, 1, 1}), iv->image()->capInsets());
    EXPECT_EQ(Color::clearColor(), cell->textLabel()->backgroundColor());
    expectColor(cell->textLabel()->textColor(), 0, 0, 1, 1);
    expectColor(*cell->textLabel()->highlightedTextColor(), 1, 0, 0, 1);
    expectColor(cell->detailTextLabel()->textColor(), 0, 1, 0, 1);

    auto other = std::make_shared<platform::TableViewCell>();
    // The row gets its size before the style is applied, since the background made for it is
    // expected to have exactly these bounds, 320 by 50.
    other->setFrame({0, 0, 320, 50});
    WithSkin::applySkinWithStyle(*other, std::string("cellColour_style"));
    auto bg = other->backgroundView();
    ASSERT_NE(nullptr, bg);
    // The value here is a colour and not a picture name, so the background must be an ordinary
    // view and not an ImageView.
    EXPECT_EQ(nullptr, std::dynamic_pointer_cast<platform::ImageView>(bg));
    EXPECT_EQ((platform::Rect{0, 0, 320, 50}), bg->frame());
    expectColor(*bg->backgroundColor(), 0, 0, 1, 1);
    ASSERT_NE(nullptr, other->selectedBackgroundView());
    expectColor(*other->selectedBackgroundView()->backgroundColor(), 1, 0, 0, 1);
}

TEST_F(StyleBindingTest, GenericPropertiesGoThroughTheTable) {
    auto label = std::make_shared<platform::Label>();
    // White is set first so that a "frame_color" wrongly taken for a background would show as red.
    label->setBackgroundColor(Color::whiteColor());
    // "toTop" makes the result YES; "frame_color" names no settable property and is ignored.
    EXPECT_TRUE(WithSkin::applySkinWithStyle(*label, std::string("label_style")));
    // The end of each key tells how its value is read: "textColor_color" sets textColor from a
    // colour, and "font_font" sets font from "13".
    expectColor(label->textColor(), 0, 0, 1, 1);
    EXPECT_EQ(13, label->font().pointSize());
    EXPECT_EQ(Color::whiteColor(), label->backgroundColor());

    auto plain = std::make_shared<platform::View>();
    EXPECT_FALSE(WithSkin::applySkinWithStyle(*plain, std::string("plain_style")));  // no textColor: ignored
    EXPECT_FALSE(plain->backgroundColor());

    // The flag is cleared first, so finding it set afterwards proves that DRAW_RECT_STYLE asked
    // for the redraw.
    plain->clearNeedsDisplay();
    EXPECT_FALSE(WithSkin::applySkinWithStyle(*plain, std::string("DRAW_RECT_STYLE")));
    EXPECT_TRUE(plain->needsDisplay());
    // The unknown name has to be tried while the background is still unset, because the "bg_color"
    // style that follows fills it.
    WithSkin::applySkinWithStyle(*plain, std::string("unknown_name"));
    EXPECT_FALSE(plain->backgroundColor());
    WithSkin::applySkinWithStyle(*plain, std::string("bg_color"));
    expectColor(*plain->backgroundColor(), 0, 1, 0, 1);
    auto iv = std::make_shared<platform::ImageView>();
    // The same "pic_image" style that answers false on a Button answers true on an ImageView.
    EXPECT_TRUE(WithSkin::applySkinWithStyle(*iv, std::string("pic_image")));
    EXPECT_NE(nullptr, iv->image());
}

TEST_F(StyleBindingTest, SelfStylingViewGetsOnlyTheName) {
    auto v = std::make_shared<SelfStyledView>();
    // On a plain view "bg_color" sets a green background. Here the view's own selfSkinChange takes
    // the name instead, its true becomes the result, and the background stays unset. A missing
    // style is not passed on, so got ends with one name and not two.
    EXPECT_TRUE(WithSkin::applySkinWithStyle(*v, std::string("bg_color")));
    EXPECT_FALSE(WithSkin::applySkinWithStyle(*v, std::nullopt));
    EXPECT_EQ((std::vector<std::string>{"bg_color"}), v->got);
    EXPECT_FALSE(v->backgroundColor());
}

TEST_F(StyleBindingTest, NoStyleIsRecordedAndChangesNothing) {
    auto root = std::make_shared<platform::View>();
    auto label = std::make_shared<platform::Label>();
    root->addSubview(label);
    label->setBackgroundColor(Color::redColor());
    EXPECT_FALSE(WithSkin::setSkinStyleWithHostForStyle(*label, root, std::string("NO_STYLE")));
    ASSERT_NE(nullptr, SkinHandler::handlerForRootView(*root));
    // The name is stored as it stands, although the call that bound it returned false.
    EXPECT_EQ(std::optional<std::string>("NO_STYLE"),
              SkinHandler::handlerForRootView(*root)->getSkinStyleForView(*label));
    // A skin change reaches the bindings of registered roots, so the root is added before
    // changeSkin; otherwise the red background would survive without proving anything.
    ZVDialerResourceManager::sharedManager().addSkinHandlerForView(root);
    changeSkin(DEFAULT_SKIN_ID);
    EXPECT_EQ(Color::redColor(), label->backgroundColor());
    ZVDialerResourceManager::sharedManager().removeSkinHandlerForView(root.get());
    // The manager's list of roots and SkinHandler's handlers are separate, so each needs its own
    // clean-up.
    SkinHandler::removeRecursively(root);

    // A host with no root view records nothing; the style still applies once.
    auto loose = std::make_shared<platform::View>();
    // Compared with a count taken just before, and not with zero, because the number covers
    // handlers from anywhere in the process.
    size_t handlers = SkinHandler::handlerCount();
    WithSkin::setSkinStyleWithHostForStyle(*loose, nullptr, std::string("bg_color"));
    EXPECT_EQ(handlers, SkinHandler::handlerCount());
    expectColor(*loose->backgroundColor(), 0, 1, 0, 1);
}

TEST_F(StyleBindingTest, SkinChangeReappliesOuterHostFirst) {
    Page page;
    // The tree is root, then header, then title. The title is bound twice below, once through the
    // page and once through header, to show the order in which two hosts are replayed.
    auto header = std::make_shared<platform::View>();
    auto title = std::make_shared<SelfStyledView>();
    page.root->addSubview(header);
    header->addSubview(title);
    // The copy shares page.root, so bindings made through pagePtr belong to the same root view.
    auto pagePtr = std::make_shared<Page>(page);
    // A page whose view() gives a plain pointer stands for the same root.
    struct RawPage {
        platform::View* v;
        platform::View* view() const { return v; }
    } raw{page.root.get()};
    EXPECT_EQ(page.root, SkinHandler::getRootView(&raw));
    EXPECT_EQ(page.root, SkinHandler::getRootView(pagePtr));
    EXPECT_EQ(nullptr, SkinHandler::getRootView(nullptr));
    WithSkin::setSkinStyleWithHostForStyle(*title, pagePtr, std::string("outer_style"));
    WithSkin::setSkinStyleWithHostForStyle(*title, header, std::string("inner_style"));
    auto plain = std::make_shared<platform::View>();
    page.root->addSubview(plain);
    WithSkin::setSkinStyleWithHostForStyle(*plain, pagePtr, std::string("bg_color"));
    // Binding has already applied each style once. Putting red back and emptying got below means
    // that whatever is seen after changeSkin comes from the change itself.
    plain->setBackgroundColor(Color::redColor());
    title->got.clear();

    auto& m = ZVDialerResourceManager::sharedManager();
    // Only the page root is registered, yet "inner_style" must arrive too: the change also reaches
    // the handler of header, which lies inside that root.
    m.addSkinHandlerForView(page.root);
    changeSkin(DEFAULT_SKIN_ID);
    EXPECT_EQ((std::vector<std::string>{"outer_style", "inner_style"}), title->got);
    expectColor(*plain->backgroundColor(), 0, 1, 0, 1);

    // After the page removes its handlers, a skin change leaves its views alone.
    SkinHandler::removeRecursively(pagePtr);
    // Removal goes down the tree, so the handler that header had of its own is gone as well.
    EXPECT_EQ(nullptr, SkinHandler::handlerForRootView(*header));
    title->got.clear();
    plain->setBackgroundColor(Color::redColor());
    // The root is still registered with the manager at this point, so the views stay untouched
    // because their handlers are gone, not because the root is unknown.
    changeSkin(DEFAULT_SKIN_ID);
    EXPECT_TRUE(title->got.empty());
    EXPECT_EQ(Color::redColor(), plain->backgroundColor());
    m.removeSkinHandlerForView(page.root.get());
    EXPECT_TRUE(m.rootViews().empty());
}

TEST_F(StyleBindingTest, DestroyedViewsAreNeverTouched) {
    auto root = std::make_shared<platform::View>();
    auto& m = ZVDialerResourceManager::sharedManager();
    m.addSkinHandlerForView(root);
    auto handlerOf = [&] { return SkinHandler::handlerForRootView(*root); };
    {
        // Taken out of its superview and then out of scope, the bound view is destroyed while its
        // root and the root's handler live on.
        auto gone = std::make_shared<SelfStyledView>();
        root->addSubview(gone);
        WithSkin::setSkinStyleWithHostForStyle(*gone, root, std::string("bg_color"));
        gone->removeFromSuperview();
    }
    ASSERT_NE(nullptr, handlerOf());
    // Views made afterwards (at whatever address) inherit nothing.
    for (int i = 0; i < 50; ++i) {
        auto fresh = std::make_shared<SelfStyledView>();
        root->addSubview(fresh);
        EXPECT_FALSE(handlerOf()->getSkinStyleForView(*fresh));
        changeSkin(DEFAULT_SKIN_ID);
        EXPECT_TRUE(fresh->got.empty());
        fresh->removeFromSuperview();
    }
    // A destroyed root takes its handler with it.
    m.removeSkinHandlerForView(root.get());
    // Read after unregistering, so that only root.reset() lies between the two counts. The
    // difference of one is the root's own handler.
    size_t before = SkinHandler::handlerCount();
    root.reset();
    EXPECT_EQ(before - 1, SkinHandler::handlerCount());
}
