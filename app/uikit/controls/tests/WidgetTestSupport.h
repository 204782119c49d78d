/*
 * Gives widget tests a known skin, a key window and helpers for touch points and drawn pixels.
 * SetUp() writes a default skin package, resets the skin manager so that it reads the package, and
 * then opens the window; TearDown() clears shared input state before it drops the window and hands
 * over to SkinTest.
 */
#pragma once
// The skin test device with the styles, palette and pictures the small widgets read, and a
// full-screen window.
#include "app/foundation/BuildInfo.h"
#include <gtest/gtest.h>

#include <memory>

#include "app/uikit/skin/tests/SkinTestSupport.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

class WidgetTest : public SkinTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the package is written below bundle_.
        SkinTest::SetUp();
        Dict palette{{"zv_color_green_500", "0x00C000"}, {"zv_color_grey_600", "0x606060"},
                     {"zv_color_grey_100", "0xF5F5F5"},  {"zv_color_grey_200", "0xEEEEEE"},
                     {"zv_color_white", "0xFFFFFF"},     {"zv_color_blue_500", "0x2196F3"},
                     {"zv_color_blue_50", "0xE3F2FD"}};
        // Missing keys matter as much as present ones. For example, "item_plain_style" has no
        // highlighted picture and "item_style" no "textColor_color", and tests rely on the old
        // look staying in those cases.
        Dict styles{
            {"item_style", Dict{{"backgroundImage", "a@2x.png"},
                                {"backgroundImage_ht", "b@2x.png"},
                                {"textColor", "0xFF0000"},
                                {"textColor_disabled", "0x00FF00"},
                                {"imagaForDisabledState", "c@2x.png"}}},
            {"item_plain_style", Dict{{"backgroundImage", "c@2x.png"}}},
            {"title_style", Dict{{"textColor_color", "title_color"}}},
            {"title_color", "0x0000FF"},
            {"longPressView_style", Dict{{"doneButton_textColor", "0x00FF00"}}},
            {"pageControllerActive_color", "0xFF0000"},
            {"pageControllerNormal_color", "0x00FF00"},
            {"defaultText_color", "0x0000FF"},
            {"voip_textfield_text_color", "0x111111"},
            {"voip_textfield_border_color", "0x222222"},
            {"voip_textfiled_placeholder_color", "0x333333"},
            {"voip_mainLabel_text_color", "0x444444"},
            {"voip_subLabel_text_color", "0x555555"},
            {"voip_line_color", "0x666666"},
            {"bg_both_style", Dict{{"backgroundColor", "0xFF0000"}, {"backgroundImage", "b@2x.png"}}},
            {"bg_color_style", Dict{{"backgroundColor", "0x0000FF"}}},
        };
        // The pictures a, b and c have different colours, so a test can tell from one pixel which
        // of them a widget uses.
        writePackage(bundle_ + "/Skin/default", DEFAULT_SKIN_ID, true, true, BuildInfo::kBuildNumberValue, styles,
                     palette,
                     {{"a@2x.png", red()},
                      {"b@2x.png", green()},
                      {"c@2x.png", blue()},
                      {"common_tips_bg@2x.png", yellow()},
                      {"tools_flash_dot_ht@2x.png", red()},
                      {"tools_flash_dot_normal@2x.png", green()}});
        ZVDialerResourceManager::resetSharedManager();
        window = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Button panels, the first responder and the keyboard are shared by the process, so they
        // are cleared here to keep one test from affecting the next.
        platform::ButtonPanel::dismissAllWithoutCallbacks();
        if (auto f = platform::Responder::currentFirstResponder()) f->resignFirstResponder();
        platform::Keyboard::shared().reset();
        window.reset();
        SkinTest::TearDown();
    }
    // Converts to the coordinates the event injector takes, so a view can be touched wherever it
    // sits in the hierarchy.
    static platform::Point centerOf(const platform::View& v) {
        return v.convertPointToView(v.bounds().center(), nullptr);
    }
    // Draws the view's own content (no subviews) into a bitmap at scale 1.
    static std::shared_ptr<platform::Image> drawContent(platform::View& v) {
        platform::Size s = v.bounds().size;
        // The bitmap is not opaque, so places the view leaves undrawn read as 0. At scale 1 a
        // pixel position equals a point position.
        platform::ImageContext::begin(s, false, 1);
        v.drawRect(v.bounds());
        // The image is taken while the context is still current, before end() closes it.
        auto image = platform::ImageContext::imageFromCurrentContext();
        platform::ImageContext::end();
        return image;
    }
    std::shared_ptr<platform::Window> window;
};
