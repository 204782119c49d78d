// Draws the pictures of the built-in default skin at scales 2 and 3 (the package keeps each
// picture under "@2x.png" and, for the large screens, "@3x.png"), so that the package holds
// only the project's own artwork: skin_images <folder>. Pictographs are Font Awesome glyphs
// (fonts-font-awesome), drawn with our text engine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/FontMap.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

using namespace platform;

namespace {
using Painter = std::function<void(GraphicsContext&, Size)>;

bool writeImage(const std::string& folder, const std::string& stem, Size size, const Painter& paint) {
    for (int scale : {2, 3}) {
        ImageContext::begin(size, false, scale);
        paint(*GraphicsContext::current(), size);
        auto image = ImageContext::imageFromCurrentContext();
        ImageContext::end();
        std::string path = folder + "/" + stem + "@" + std::to_string(scale) + "x.png";
        if (!image || !image->writePNG(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// A head and shoulders in translucent white, for the default contact photo.
void contactPlaceholder(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::white(1, 0.85));
    double w = s.width, h = s.height;
    ctx.beginPath();
    ctx.addEllipse({w * 0.32, h * 0.18, w * 0.36, h * 0.36});
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.beginPath();
    ctx.addEllipse({w * 0.14, h * 0.58, w * 0.72, h * 0.6});
    ctx.drawPath(PathDrawingMode::Fill);
}

// A settings screen in miniature: grey page, white rows, the contacts row's switch on.
void settingsGuide(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0xEFEFF4));
    ctx.fillRect({0, 0, s.width, s.height});
    const double row = s.height / 5;
    for (int i = 1; i < 4; ++i) {
        ctx.setFillColor(Color::whiteColor());
        ctx.fillRect({0, row * i + 2, s.width, row - 4});
        ctx.setFillColor(Color::fromRGB(0xC8C7CC));
        ctx.fillRect({s.width * 0.08, row * i + row * 0.38, s.width * 0.45, row * 0.2});
        ctx.setFillColor(i == 2 ? Color::fromRGB(0x4CD964) : Color::fromRGB(0xE5E5EA));
        ctx.beginPath();
        ctx.addRoundedRect({s.width * 0.7, row * i + row * 0.22, s.width * 0.22, row * 0.56}, row * 0.28);
        ctx.drawPath(PathDrawingMode::Fill);
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        const double knob = row * 0.48;
        ctx.addEllipse({i == 2 ? s.width * 0.92 - knob - 2 : s.width * 0.7 + 2, row * i + row * 0.26, knob, knob});
        ctx.drawPath(PathDrawingMode::Fill);
    }
}

// A white chevron pointing left.
void backArrow(GraphicsContext& ctx, Size s) {
    ctx.setStrokeColor(Color::whiteColor());
    ctx.setLineWidth(2.5);
    ctx.beginPath();
    ctx.moveTo(s.width * 0.8, s.height * 0.12);
    ctx.lineTo(s.width * 0.25, s.height * 0.5);
    ctx.lineTo(s.width * 0.8, s.height * 0.88);
    ctx.drawPath(PathDrawingMode::Stroke);
}

// A miniature page: a blue header over grey rows.
void skinIcon(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0xF5F5F5));
    ctx.beginPath();
    ctx.addRoundedRect({0, 0, s.width, s.height}, 8);
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.setFillColor(Color::fromRGB(0x2196F3));
    ctx.fillRect({0, 0, s.width, s.height * 0.25});
    ctx.setFillColor(Color::fromRGB(0xBDBDBD));
    for (int i = 0; i < 4; ++i) ctx.fillRect({s.width * 0.12, s.height * (0.36 + i * 0.15), s.width * 0.76, 2});
}

// A white row with a hairline at the bottom, for cell backgrounds.
void cellBackground(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::whiteColor());
    ctx.fillRect({0, 0, s.width, s.height});
    ctx.setFillColor(Color::fromRGB(0xEEEEEE));
    ctx.fillRect({0, s.height - 0.5, s.width, 0.5});
}

// A head and shoulders in a ring, for favourites without a photo.
void favouritePlaceholder(GraphicsContext& ctx, Size s) {
    const double w = s.width, h = s.height;
    ctx.setStrokeColor(Color::white(1, 0.9));
    ctx.setLineWidth(w * 0.04);
    ctx.beginPath();
    ctx.addEllipse({w * 0.08, h * 0.08, w * 0.84, h * 0.84});
    ctx.drawPath(PathDrawingMode::Stroke);
    ctx.setFillColor(Color::white(1, 0.85));
    ctx.beginPath();
    ctx.addEllipse({w * 0.36, h * 0.24, w * 0.28, h * 0.28});
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.beginPath();
    ctx.addEllipse({w * 0.24, h * 0.56, w * 0.52, h * 0.34});
    ctx.drawPath(PathDrawingMode::Fill);
}

// A personal-centre avatar: a disc of the avatar's colour with a head and shoulders; the
// default head is grey.
void avatar(GraphicsContext& ctx, Size s, unsigned background, unsigned figure) {
    const double w = s.width, h = s.height;
    ctx.setFillColor(Color::fromRGB(background));
    ctx.beginPath();
    ctx.addRect({0, 0, w, h});
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.setFillColor(Color::fromRGB(figure));
    ctx.beginPath();
    ctx.addEllipse({w * 0.32, h * 0.2, w * 0.36, h * 0.36});
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.beginPath();
    ctx.addEllipse({w * 0.14, h * 0.6, w * 0.72, h * 0.6});
    ctx.drawPath(PathDrawingMode::Fill);
}

// The product's title: its icon and name, for the first-launch guide and the access hint.
void productTitle(GraphicsContext& ctx, Size s) {
    const double side = s.height - 8;
    ctx.setFillColor(Color::fromRGB(0x2196F3));
    ctx.beginPath();
    ctx.addRoundedRect({0, 4, side, side}, side / 5);
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.setFillColor(Color::whiteColor());
    ctx.beginPath();
    ctx.addEllipse({side * 0.3, side * 0.22 + 4, side * 0.4, side * 0.4});
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.beginPath();
    ctx.addRoundedRect({side * 0.2, side * 0.66 + 4, side * 0.6, side * 0.16}, side * 0.08);
    ctx.drawPath(PathDrawingMode::Fill);
    TextStyle style;
    style.font = Font::boldSystemFont(s.height * 0.32);
    style.color = Color::fromRGB(0x212121);
    Size t = TextMeasurer::shared().sizeOfText("Zuvi电话", style);
    TextMeasurer::shared().drawText(ctx, "Zuvi电话", style,
                                    {side + 10, (s.height - t.height) / 2, s.width - side - 10, t.height});
}

// The dial pad: a soft blue disc behind a pressed key.
void dialKeyPressed(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0x2196F3, 0.35));
    ctx.beginPath();
    ctx.addEllipse({1, 1, s.width - 2, s.height - 2});
    ctx.drawPath(PathDrawingMode::Fill);
}

// A keypad at rest: white with hairlines between `columns` x `rows` keys.
void keypadGrid(GraphicsContext& ctx, Size s, int columns, int rows) {
    ctx.setFillColor(Color::whiteColor());
    ctx.fillRect({0, 0, s.width, s.height});
    ctx.setFillColor(Color::fromRGB(0xE0E0E0));
    for (int r = 1; r < rows; ++r) ctx.fillRect({0, s.height * r / rows, s.width, 0.5});
    for (int c = 1; c < columns; ++c) ctx.fillRect({s.width * c / columns, 0, 0.5, s.height});
    ctx.fillRect({0, 0, s.width, 0.5});
}

// The call key: a green pill, darker while pressed.
void callKeyBackground(GraphicsContext& ctx, Size s, unsigned rgb) {
    ctx.setFillColor(Color::fromRGB(rgb));
    ctx.beginPath();
    ctx.addRoundedRect({6, 6, s.width - 12, s.height - 12}, (s.height - 12) / 2);
    ctx.drawPath(PathDrawingMode::Fill);
}

// A white handset.
void callIcon(GraphicsContext& ctx, Size s) {
    const double w = s.width, h = s.height;
    ctx.setStrokeColor(Color::whiteColor());
    ctx.setLineWidth(w * 0.16);
    ctx.beginPath();
    ctx.moveTo(w * 0.2, h * 0.15);
    ctx.lineTo(w * 0.12, h * 0.35);
    ctx.addArcToPoint(w * 0.3, h * 0.88, w * 0.85, h * 0.88, w * 0.5);
    ctx.lineTo(w * 0.85, h * 0.8);
    ctx.drawPath(PathDrawingMode::Stroke);
}

// The delete key: a key cap pointing left with a cross.
void deleteIcon(GraphicsContext& ctx, Size s, unsigned rgb) {
    const double w = s.width, h = s.height;
    ctx.setStrokeColor(Color::fromRGB(rgb));
    ctx.setLineWidth(1.5);
    ctx.beginPath();
    ctx.moveTo(w * 0.05, h * 0.5);
    ctx.lineTo(w * 0.3, h * 0.1);
    ctx.lineTo(w * 0.95, h * 0.1);
    ctx.lineTo(w * 0.95, h * 0.9);
    ctx.lineTo(w * 0.3, h * 0.9);
    ctx.closePath();
    ctx.moveTo(w * 0.45, h * 0.32);
    ctx.lineTo(w * 0.75, h * 0.68);
    ctx.moveTo(w * 0.75, h * 0.32);
    ctx.lineTo(w * 0.45, h * 0.68);
    ctx.drawPath(PathDrawingMode::Stroke);
}

// The show-keypad button: nine dots.
void keypadIcon(GraphicsContext& ctx, Size s, unsigned rgb) {
    ctx.setFillColor(Color::fromRGB(rgb));
    const double d = s.width / 5;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            ctx.beginPath();
            ctx.addEllipse({s.width / 2 - 2.5 * d + c * 1.75 * d + 0.25 * d,
                            s.height / 2 - 2.5 * d + r * 1.75 * d + 0.25 * d, d, d});
            ctx.drawPath(PathDrawingMode::Fill);
        }
}

constexpr const char* kAwesome = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// One Font Awesome glyph (its code point) centred in the picture, at `fraction` of its height.
Painter glyph(char32_t code, unsigned rgb, double fraction = 0.8, double alpha = 1) {
    return [=](GraphicsContext& ctx, Size s) {
        std::string text;
        if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        TextStyle style;
        style.font = Font::fontWithName("FontAwesome", s.height * fraction).value_or(Font::systemFont(s.height));
        style.color = Color::fromRGB(rgb, alpha);
        style.alignment = TextAlignment::Center;
        Size t = TextMeasurer::shared().sizeOfText(text, style);
        TextMeasurer::shared().drawText(ctx, text, style, {0, (s.height - t.height) / 2, s.width, t.height});
    };
}

Painter fill(unsigned rgb, double alpha = 1, double radius = 0) {
    return [=](GraphicsContext& ctx, Size s) {
        ctx.setFillColor(Color::fromRGB(rgb, alpha));
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, s.width, s.height}, radius);
        ctx.drawPath(PathDrawingMode::Fill);
    };
}

// A fill with a hairline along the top (and the bottom).
Painter band(unsigned rgb, unsigned line, bool bottom = false) {
    return [=](GraphicsContext& ctx, Size s) {
        ctx.setFillColor(Color::fromRGB(rgb));
        ctx.fillRect({0, 0, s.width, s.height});
        ctx.setFillColor(Color::fromRGB(line));
        ctx.fillRect({0, 0, s.width, 0.5});
        if (bottom) ctx.fillRect({0, s.height - 0.5, s.width, 0.5});
    };
}

// A rounded card: a fill (its opacity `alpha`) inside a one-point border.
Painter card(unsigned rgb, unsigned border, double alpha = 1, double radius = 4) {
    return [=](GraphicsContext& ctx, Size s) {
        ctx.setFillColor(Color::fromRGB(rgb, alpha));
        ctx.beginPath();
        ctx.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, radius);
        ctx.drawPath(PathDrawingMode::Fill);
        ctx.setStrokeColor(Color::fromRGB(border));
        ctx.setLineWidth(1);
        ctx.beginPath();
        ctx.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, radius);
        ctx.drawPath(PathDrawingMode::Stroke);
    };
}

Painter both(Painter a, Painter b) {
    return [=](GraphicsContext& ctx, Size s) {
        a(ctx, s);
        b(ctx, s);
    };
}

// A triangle pointing up over the whole picture.
Painter pointer(unsigned rgb) {
    return [=](GraphicsContext& ctx, Size s) {
        ctx.setFillColor(Color::fromRGB(rgb));
        ctx.beginPath();
        ctx.moveTo(0, s.height);
        ctx.lineTo(s.width / 2, 0);
        ctx.lineTo(s.width, s.height);
        ctx.closePath();
        ctx.drawPath(PathDrawingMode::Fill);
    };
}

Painter dot(unsigned rgb) {
    return [=](GraphicsContext& ctx, Size s) {
        ctx.setFillColor(Color::fromRGB(rgb));
        ctx.beginPath();
        ctx.addEllipse({0, 0, s.width, s.height});
        ctx.drawPath(PathDrawingMode::Fill);
    };
}

// A red pill with "NEW", for features the user has not opened yet.
void newBadge(GraphicsContext& ctx, Size s) {
    fill(0xEF5350, 1, s.height / 2)(ctx, s);
    TextStyle style;
    style.font = Font::boldSystemFont(s.height * 0.62);
    style.color = Color::whiteColor();
    style.alignment = TextAlignment::Center;
    Size t = TextMeasurer::shared().sizeOfText("NEW", style);
    TextMeasurer::shared().drawText(ctx, "NEW", style, {0, (s.height - t.height) / 2, s.width, t.height});
}

// A home screen whose dock holds the application's icon: the put-to-bottom reminder.
void dockHint(GraphicsContext& ctx, Size s) {
    fill(0xE3F2FD)(ctx, s);
    const double side = s.width / 7, gap = (s.width - 4 * side) / 5;
    ctx.setFillColor(Color::fromRGB(0xBBDEFB));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) {
            ctx.beginPath();
            ctx.addRoundedRect({gap + i * (side + gap), 12 + row * (side + 10), side, side}, side / 5);
            ctx.drawPath(PathDrawingMode::Fill);
        }
    ctx.setFillColor(Color::fromRGB(0xFFFFFF, 0.7));
    ctx.fillRect({0, s.height - side - 20, s.width, side + 20});
    for (int i = 0; i < 4; ++i) {
        ctx.setFillColor(Color::fromRGB(i == 0 ? 0x2196F3 : 0x90CAF9));
        ctx.beginPath();
        ctx.addRoundedRect({gap + i * (side + gap), s.height - side - 10, side, side}, side / 5);
        ctx.drawPath(PathDrawingMode::Fill);
    }
}

// A three-quarter ring, for loading.
void loadingRing(GraphicsContext& ctx, Size s) {
    ctx.setStrokeColor(Color::fromRGB(0x2196F3));
    ctx.setLineWidth(s.width * 0.1);
    ctx.beginPath();
    const double r = s.width * 0.38, cx = s.width / 2, cy = s.height / 2;
    for (int i = 0; i <= 36; ++i) {
        double a = 4.71 * i / 36;
        if (i == 0)
            ctx.moveTo(cx + r * std::cos(a), cy + r * std::sin(a));
        else
            ctx.lineTo(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    ctx.drawPath(PathDrawingMode::Stroke);
}

// A key of the dial pad with a finger on it, for the empty call log's hint.
void keyHint(GraphicsContext& ctx, Size s) {
    ctx.setStrokeColor(Color::fromRGB(0x2196F3));
    ctx.setLineWidth(1.5);
    ctx.beginPath();
    ctx.addRoundedRect({2, 2, s.width - 4, s.height - 4}, 6);
    ctx.drawPath(PathDrawingMode::Stroke);
    glyph(0xF0A6, 0x2196F3, 0.55)(ctx, s);  // hand-pointer-o
}

// The payment service's slogan: its name in its blue, on white.
void alipaySlogan(GraphicsContext& ctx, Size s) {
    fill(0xFFFFFF)(ctx, s);
    fill(0x1677FF, 1, 4)(ctx, {s.height * 0.7, s.height * 0.7});
    TextStyle style;
    style.font = Font::boldSystemFont(s.height * 0.45);
    style.color = Color::fromRGB(0x1677FF);
    Size t = TextMeasurer::shared().sizeOfText("Alipay", style);
    TextMeasurer::shared().drawText(ctx, "Alipay", style,
                                    {s.height * 0.85, (s.height - t.height) / 2, s.width, t.height});
}

struct Picture {
    const char* stem;
    Size size;
    Painter paint;
};

// Colours of the default palette.
constexpr unsigned kBlue = 0x2196F3, kBlueDark = 0x1976D2, kGrey600 = 0x757575, kGrey400 = 0xBDBDBD,
                   kGrey200 = 0xEEEEEE, kGrey300 = 0xE0E0E0, kWhite = 0xFFFFFF, kGreen = 0x43A047, kRed = 0xEF5350;

// The red envelope of a share-bonus offer: a red body with a darker flap; the normal one
// has a cream card in its upper part for the bonus just received, the special one a gold seal.
void redEnvelope(GraphicsContext& ctx, Size s, bool withCard) {
    const double w = s.width, h = s.height;
    ctx.setFillColor(Color::fromRGB(0xD84331));
    ctx.beginPath();
    ctx.addRoundedRect({0, 0, w, h}, w * 0.05);
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.setFillColor(Color::fromRGB(0xC23A2A));
    ctx.beginPath();
    ctx.moveTo(0, h * 0.42);
    ctx.lineTo(w / 2, h * 0.5);
    ctx.lineTo(w, h * 0.42);
    ctx.lineTo(w, h);
    ctx.lineTo(0, h);
    ctx.closePath();
    ctx.drawPath(PathDrawingMode::Fill);
    if (withCard) {
        ctx.setFillColor(Color::fromRGB(0xFFF4DC));
        ctx.beginPath();
        ctx.addRoundedRect({w * 0.08, h * 0.08, w * 0.84, h * 0.32}, w * 0.03);
        ctx.drawPath(PathDrawingMode::Fill);
    } else {
        ctx.setFillColor(Color::fromRGB(0xF9CB5C));
        ctx.beginPath();
        ctx.addEllipse({w * 0.38, h * 0.14, w * 0.24, w * 0.24});
        ctx.drawPath(PathDrawingMode::Fill);
    }
}

// An empty list's picture: a white disc in a grey ring holding a grey pictograph, for the
// light page background.
Painter emptyListHint(char32_t code) {
    return [=](GraphicsContext& ctx, Size s) {
        const double d = std::min(s.width, s.height) * 0.78;
        const Rect disc{(s.width - d) / 2, (s.height - d) / 2, d, d};
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.addEllipse(disc);
        ctx.drawPath(PathDrawingMode::Fill);
        ctx.setStrokeColor(Color::fromRGB(kGrey300));
        ctx.setLineWidth(1.5);
        ctx.beginPath();
        ctx.addEllipse(disc);
        ctx.drawPath(PathDrawingMode::Stroke);
        glyph(code, kGrey400, 0.36)(ctx, s);
    };
}

std::vector<Picture> glyphPictures() {
    return {
        // The header and the tab bar.
        {"common_header_bg", {320, 64}, fill(kBlue)},
        {"white_navigation_back_icon", {12, 20}, backArrow},
        {"tab_bar_background", {320, 50}, band(kWhite, kGrey300)},
        {"tab_contacts", {26, 26}, glyph(0xF2C0, kGrey600)},        // user-o
        {"tab_contacts_selected", {26, 26}, glyph(0xF007, kBlue)},  // user
        {"tab_dial", {26, 26}, glyph(0xF00A, kGrey600)},            // th
        {"tab_dial_selected", {26, 26}, glyph(0xF00A, kBlue)},      // th
        {"tab_dial_fold", {26, 26}, glyph(0xF078, kBlue)},          // chevron-down
        {"tab_dial_unfold", {26, 26}, glyph(0xF077, kBlue)},        // chevron-up
        {"tab_services", {26, 26}, glyph(0xF14E, kGrey600)},        // compass
        {"tab_services_selected", {26, 26}, glyph(0xF14E, kBlue)},  // compass
        // Rows.
        {"common_detail_button", {50, 56}, glyph(0xF05A, kGrey400, 0.4)},    // info-circle
        {"common_detail_button_ht", {50, 56}, glyph(0xF05A, kBlue, 0.4)},    // info-circle
        {"dailer_item_send_message", {24, 24}, glyph(0xF075, kBlue)},        // comment
        {"dailer_item_add_contact", {24, 24}, glyph(0xF234, kBlue)},         // user-plus
        {"setting_listitem_detail", {9, 14}, glyph(0xF105, kGrey400, 1.2)},  // angle-right
        {"login_checked", {22, 22}, glyph(0xF058, kBlue)},                   // check-circle
        {"login_uncheck", {22, 22}, glyph(0xF10C, kGrey400)},                // circle-o
        // The local-services announcement row.
        {"announcement", {26, 26}, glyph(0xF0A1, 0xFF9800)},            // bullhorn
        {"announcement_highlight", {26, 26}, glyph(0xF0A1, 0x2DA1F7)},  // bullhorn
        // The local-services search row's city.
        {"location_highlight", {20, 20}, glyph(0xF041, 0x2DA1F7)},  // map-marker
        // The login page.
        {"common_navgation_back_icon", {12, 20}, backArrow},
        {"common_navgation_back_bg", {50, 45}, fill(kWhite, 0)},
        {"common_navgation_back_bg_highlight", {50, 45}, fill(0x000000, 0.12)},
        {"login_clear", {24, 24}, glyph(0xF057, kGrey400)},                // times-circle
        {"login_clear_ht", {24, 24}, glyph(0xF057, kGrey600)},             // times-circle
        {"bing_validation_icon", {40, 40}, glyph(0xF234, kGreen)},         // user-plus
        {"smartEyeSetting_delete_normal", {22, 22}, glyph(0xF056, kRed)},  // minus-circle
        // Bonuses: the offer's close button, the empty history, the result pop-up's close.
        {"share_packet_close", {30, 30}, glyph(0xF057, kWhite)},      // times-circle
        {"stream_no_record", {80, 80}, glyph(0xF022, kGrey400)},      // list-alt
        {"fuwuhao_blank", {320, 240}, glyph(0xF01C, kGrey400)},       // inbox, drawn up to half a screen wide
        {"contact_search_close", {15, 15}, glyph(0xF00D, kGrey600)},  // times
        // The business-number notice.
        {"flow_business_fail", {200, 160}, glyph(0xF10B, kGrey400, 0.8)},  // mobile
        {"smartEyeSetting_delete_hg", {22, 22}, glyph(0xF056, 0xC62828)},  // minus-circle
        {"gesture_tips_new", {34, 16}, newBadge},
        // The gesture pages: the add tile, the thumbnail badge, the demo's hand, the board,
        // the choose-contact ring, the action picker's marks.
        {"add_normal", {70, 70}, both(card(0xFFFFFF, kBlue, 1, 8), glyph(0xF067, kBlue, 0.4))},  // plus
        {"add_disable", {70, 70}, both(card(0xF5F5F5, kGrey400, 1, 8), glyph(0xF067, kGrey400, 0.4))},
        {"shoushi-bg", {24, 24}, fill(kWhite, 0.9, 12)},
        {"gesture-hand", {43, 43}, glyph(0xF25A, kGrey600)},  // hand-pointer-o
        {"gesture_draw_panel", {320, 220}, card(0xFAFAFA, kGrey400, 1, 0)},
        {"btn-gesture-chooseContact", {100, 100}, fill(kWhite, 0)},
        {"btn-gesture-chooseContact-h", {100, 100}, fill(0x000000, 0.12, 50)},
        {"btn-gesture-chooseContact_none", {15, 20}, glyph(0xF071, kRed, 0.8)},  // warning
        {"gesture_add_icon_normal", {40, 40}, glyph(0xF055, kBlue, 0.7)},        // plus-circle
        {"gesture_add_icon_disable", {40, 40}, glyph(0xF055, kGrey400, 0.7)},
        {"gesture_detail_normal", {40, 50}, glyph(0xF105, kGrey400, 0.4)},  // angle-right
        {"gesture_detail_disable", {40, 50}, glyph(0xF105, 0xE0E0E0, 0.4)},
        {"dialerView_newPoint", {8, 8}, dot(kRed)},
        {"No_log_hint_tips_1", {32, 32}, keyHint},
        {"No_log_hint_tips_2", {12, 12}, glyph(0xF067, kGrey600, 0.9)},  // plus
        // Swipe actions: white marks over the action's colour.
        {"common_swipe_call_normal", {30, 30}, glyph(0xF095, kWhite)},  // phone
        {"common_swipe_call_hg", {30, 30}, glyph(0xF095, kWhite, 0.8, 0.6)},
        {"common_swipe_sms_normal", {30, 30}, glyph(0xF075, kWhite)},  // comment
        {"common_swipe_sms_hg", {30, 30}, glyph(0xF075, kWhite, 0.8, 0.6)},
        {"common_swipe_clear_normal", {30, 30}, glyph(0xF1F8, kWhite)},  // trash
        {"common_swipe_clear_hg", {30, 30}, glyph(0xF1F8, kWhite, 0.8, 0.6)},
        {"common_swipe_showall_normal", {30, 30}, glyph(0xF03A, kWhite)},  // list
        {"common_swipe_showall_hg", {30, 30}, glyph(0xF03A, kWhite, 0.8, 0.6)},
        // The long-press command strip: white marks over the strip's colour.
        {"longpress_call", {24, 24}, glyph(0xF095, kWhite)},          // phone
        {"longpress_sms", {24, 24}, glyph(0xF075, kWhite)},           // comment
        {"longpress_copy", {24, 24}, glyph(0xF0C5, kWhite)},          // copy
        {"longpress_share", {24, 24}, glyph(0xF1E0, kWhite)},         // share
        {"longpress_edit", {24, 24}, glyph(0xF040, kWhite)},          // pencil
        {"longpress_edit_call", {24, 24}, glyph(0xF044, kWhite)},     // pencil on a square
        {"longpress_add_contact", {24, 24}, glyph(0xF234, kWhite)},   // user with a plus
        {"longpress_delete", {24, 24}, glyph(0xF1F8, kWhite)},        // trash
        {"longpress_remove_calls", {24, 24}, glyph(0xF1DA, kWhite)},  // history
        {"longpress_favorite", {24, 24}, glyph(0xF005, kWhite)},      // star
        {"longpress_more", {24, 24}, glyph(0xF141, kWhite)},          // ellipsis
        // The strip's pointer, in the plain colour and in each person colour.
        {"longpress_triangle_common", {8, 5}, pointer(0x455A64)},
        {"longpress_triangle_0", {8, 5}, pointer(0x2196F3)},
        {"longpress_triangle_1", {8, 5}, pointer(0x43A047)},
        {"longpress_triangle_2", {8, 5}, pointer(0xE64A19)},
        {"longpress_triangle_3", {8, 5}, pointer(0x0288D1)},
        {"longpress_triangle_4", {8, 5}, pointer(0xEF5350)},
        {"longpress_triangle_5", {8, 5}, pointer(0x00796B)},
        // Sheets, alerts and small widgets.
        {"common_popup_dialog_title_bg", {280, 50}, fill(kWhite)},
        {"common_popup_dialog_input_bg_activite", {240, 36}, both(fill(kWhite, 1, 4), band(kWhite, kBlue, true))},
        {"common_popup_button_left_normal", {140, 44}, band(kWhite, kGrey300)},
        {"common_popup_button_right_normal", {140, 44}, band(kWhite, kGrey300)},
        {"common_popup_button_ht", {140, 44}, band(kGrey200, kGrey300)},
        {"common_rule_pop_list_header_bg", {280, 50}, fill(kWhite)},
        {"common_rule_pop_list_bt_normal", {280, 50}, band(kWhite, kGrey200)},
        {"common_rule_pop_list_bt_press", {280, 50}, band(kGrey200, kGrey200)},
        {"common_rule_list_button", {280, 50}, band(kWhite, kGrey200)},
        {"common_rule_list_button_ht", {280, 50}, band(kGrey200, kGrey200)},
        {"common_rule_list_call_icon", {24, 24}, glyph(0xF095, kGreen)},  // phone
        {"detailbtn_sms_normal", {24, 24}, glyph(0xF075, kBlue)},         // comment
        {"detailbtn_sms_pressed", {24, 24}, glyph(0xF075, kBlueDark)},
        {"common_tips_bg", {40, 40}, fill(0x000000, 0.8, 6)},
        {"tools_flash_dot_normal", {8, 8}, dot(kGrey300)},
        {"tools_flash_dot_ht", {8, 8}, dot(kBlue)},
        // Sharing pop-ups and the payment dialog.
        {"voip_shareView_button1_normal", {50, 50}, dot(kGreen)},
        {"voip_shareView_button1_highlight", {50, 50}, dot(0x2E7D32)},
        {"voip_shareView_button2_normal", {50, 50}, dot(kBlue)},
        {"voip_shareView_button2_highlight", {50, 50}, dot(kBlueDark)},
        {"voip_shareView_button3_normal", {50, 50}, dot(0x00897B)},
        {"voip_shareView_button3_highlight", {50, 50}, dot(0x00695C)},
        {"voip_shareview_cancel_button_normal", {320, 72}, fill(kWhite)},
        {"voip_shareview_cancel_button_hl", {320, 72}, fill(kGrey200)},
        // The free-call chooser, the first-call prompt and the roaming notice.
        {"voip_freeCall_button_bg", {288, 56}, fill(kGreen, 1, 4)},
        {"voip_freeCall_button_bg_highlight", {288, 56}, fill(0x2E7D32, 1, 4)},
        {"voip_freeCall_button_bg_disable", {288, 56}, fill(kGrey600, 1, 4)},
        {"voip_normalCall_button_normal_bg", {288, 56}, fill(0x78909C, 1, 4)},
        {"voip_normalCall_button_onClick_bg", {288, 56}, fill(0x546E7A, 1, 4)},
        {"voip_callpopupview_button_normal", {80, 24}, fill(kBlue, 1, 2)},
        {"voip_sure_button_normal_bg", {288, 60}, fill(kGreen, 1, 4)},
        {"voip_sure_button_onClick_bg", {288, 60}, fill(0x2E7D32, 1, 4)},
        {"voip_sure_button_disable_bg", {288, 60}, fill(kGrey600, 1, 4)},
        {"zv_promotion", {30, 16}, both(fill(0xFF9800, 1, 3), glyph(0xF0A1, kWhite, 0.8))},  // bullhorn
        {"voip_international_roaming_notification",
         {240, 120},
         both(fill(0xE3F2FD, 1, 6), glyph(0xF0AC, kBlue, 0.8))},                                // globe
        {"voip_wechat_icon", {60, 60}, both(fill(kGreen, 1, 12), glyph(0xF1D7, kWhite, 0.6))},  // weixin
        // The free-call settings page: the invitation code's submit button, the bar's pressed look.
        {"voip_invitation_button_normal", {72, 60}, glyph(0xF0A9, kGreen, 0.5)},     // arrow-circle-right
        {"voip_invitation_button_disable", {72, 60}, glyph(0xF0A9, kGrey300, 0.5)},  // arrow-circle-right
        {"edit_voip_button_view_hl", {160, 65}, fill(0x000000, 0.12)},
        // The favourites grid: the tall screens' tile picture without a photo, the pop-up's frame.
        {"fav_unknow_person_photo_iphone5", {145, 136}, both(fill(0x90A4AE), favouritePlaceholder)},
        {"fav_pop_person_bg", {299, 408}, card(kWhite, kGrey300, 0.25, 8)},
        // The empty favourites page and the empty group.
        {"favourite_none_pic", {155, 160}, emptyListHint(0xF006)},     // star-o
        {"group_member_none_pic", {155, 160}, emptyListHint(0xF0C0)},  // users
        // A page header's menu button.
        {"common_header_more", {20, 20}, glyph(0xF142, kWhite)},            // ellipsis-v
        {"common_select_small_normal", {22, 22}, glyph(0xF096, kGrey400)},  // square-o
        {"common_select_small_press", {22, 22}, glyph(0xF14A, kBlue)},      // check-square
        {"alipay_slogan", {270, 40}, alipaySlogan},
        // Web pages.
        {"loading_circle", {30, 30}, loadingRing},
        // The offline page's picture fills its 320 x 176 frame: a large help mark in the middle.
        {"yellow_page_help", {320, 176}, glyph(0xF059, kGrey400, 0.6)},  // question-circle
        {"yellow_page_wifi", {80, 80}, glyph(0xF1EB, kGrey400)},         // wifi
        // The feedback conversation: support's avatar, the failed mark, the photo button.
        {"umeng_feedback_icon", {40, 40}, both(fill(kWhite), glyph(0xF086, kBlue, 0.6))},  // comments
        {"umeng_feedback_fail_refresh", {20, 20}, glyph(0xF06A, kRed)},                    // exclamation-circle
        {"umeng_feedback_add_img", {28, 28}, glyph(0xF030, kGrey600)},                     // camera
        // The skin page: cards, marks, the online items' buttons, its header tabs.
        {"theme_local_skin_bg", {145, 115}, card(kWhite, kGrey300)},
        {"theme_dl_skin_bg", {145, 145}, card(kWhite, kGrey300)},
        {"local_skin_item_checked", {20, 20}, glyph(0xF058, kGreen, 0.95)},  // check-circle
        {"local_skin_item_delete", {18, 18}, glyph(0xF057, kRed, 0.95)},     // times-circle
        {"theme_package_dl_download", {135, 24}, card(0xE3F2FD, kBlue)},
        {"theme_package_dl_cancel", {135, 24}, card(kGrey200, kGrey400)},
        {"theme_package_use", {135, 24}, card(0xE8F5E9, kGreen)},
        {"remote_skin_reload_icon", {100, 100}, glyph(0xF021, kGrey400, 0.7)},  // refresh
        {"remote_skin_empty_icon", {100, 100}, glyph(0xF1FC, kGrey400, 0.7)},   // paint-brush
        {"theme_tab", {92, 30}, card(kWhite, kWhite, 0, 0)},
        {"theme_tab_ht", {92, 30}, card(kWhite, kWhite, 1, 0)},
        // The presentation strip and the guides.
        {"pelham_toolbar_background", {320, 50}, band(0xFFF8E1, 0xFFE082, true)},
        {"in_app_message_cancel_icon_normal", {24, 24}, glyph(0xF00D, kGrey600, 0.7)},  // times
        {"in_app_message_cancel_icon_pressed", {24, 24}, glyph(0xF00D, 0x212121, 0.7)},
        {"feature_guide_icon", {50, 50}, both(fill(kBlue, 1, 10), glyph(0xF095, kWhite, 0.6))},  // phone
        {"put_zuvi_to_bottom_reminder", {260, 170}, dockHint},
        {"dialer_guide_keyboard_bg", {320, 230}, fill(kWhite)},
        {"T9keyPad_numberKey_ht", {100, 100}, dot(0x90CAF9)},
        {"dialer_guide_animation_tab_view_bg", {320, 50}, band(kWhite, kGrey300)},
        {"dialer_guide_tab_view_photo_1", {25, 25}, glyph(0xF2C0, kGrey400)},  // user-o
        {"dialer_guide_tab_view_photo_2", {25, 25}, glyph(0xF00A, kBlue)},     // th
        {"dialer_guide_tab_view_photo_3", {25, 25}, glyph(0xF14E, kGrey400)},  // compass
        {"dialerView_yellowPageGuideImage_en", {320, 180}, both(fill(0x000000, 0.55), glyph(0xF14E, kWhite, 0.4))},
    };
}

}  // namespace

// The calling screen's background: deep blue, lighter towards the bottom.
void callingBackground(GraphicsContext& ctx, Size s) {
    ctx.fillLinearGradient({0, 0, s.width, s.height}, {0, 0}, {0, s.height}, Color::fromRGB(0x0D2B5E),
                           Color::fromRGB(0x1565C0));
}

// The picture inside the breathing circles: a white disc with a pale blue rim.
void callingDisc(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0xE3F2FD));
    ctx.beginPath();
    ctx.addEllipse({0, 0, s.width, s.height});
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.setFillColor(Color::whiteColor());
    ctx.beginPath();
    ctx.addEllipse({s.width * 0.04, s.height * 0.04, s.width * 0.92, s.height * 0.92});
    ctx.drawPath(PathDrawingMode::Fill);
}

// The in-call keypad button: twelve dots in four rows of three inside a ring; open, a white
// disc with blue dots.
void keypadButton(GraphicsContext& ctx, Size s, bool open) {
    const Rect ring{1, 1, s.width - 2, s.height - 2};
    if (open) {
        ctx.setFillColor(Color::whiteColor());
        ctx.beginPath();
        ctx.addEllipse(ring);
        ctx.drawPath(PathDrawingMode::Fill);
    }
    ctx.setStrokeColor(Color::white(1, 0.5));
    ctx.setLineWidth(1);
    ctx.beginPath();
    ctx.addEllipse(ring);
    ctx.drawPath(PathDrawingMode::Stroke);
    ctx.setFillColor(open ? Color::fromRGB(0x0F74D9) : Color::whiteColor());
    const double d = s.width * 0.07, step = s.width * 0.13;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            ctx.beginPath();
            ctx.addEllipse({s.width / 2 + (col - 1) * step - d / 2, s.height / 2 + (row - 1.5) * step - d / 2, d, d});
            ctx.drawPath(PathDrawingMode::Fill);
        }
}

// The call-fee notice: a pale yellow speech bubble with its tail at the bottom left.
void feeBubble(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0xFFF8E1));
    ctx.beginPath();
    ctx.addRoundedRect({0, 0, s.width, s.height * 0.78}, 12);
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.beginPath();
    ctx.moveTo(s.width * 0.18, s.height * 0.76);
    ctx.lineTo(s.width * 0.12, s.height);
    ctx.lineTo(s.width * 0.38, s.height * 0.76);
    ctx.closePath();
    ctx.drawPath(PathDrawingMode::Fill);
}

// A conversation bubble: a rounded body with a small tail towards the avatar, 5 points
// wide on that side (right for the user's messages, left for support's).
void feedbackBubble(GraphicsContext& ctx, Size s, bool tailRight, unsigned fillRgb, unsigned lineRgb) {
    const double body = s.width - 5;
    const double x = tailRight ? 0 : 5;
    ctx.setFillColor(Color::fromRGB(lineRgb));
    ctx.beginPath();
    ctx.addRoundedRect({x, 0, body, s.height}, 8);
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.beginPath();
    const double tip = tailRight ? s.width : 0, base = tailRight ? s.width - 6 : 6;
    ctx.moveTo(base, 12);
    ctx.lineTo(tip, 16);
    ctx.lineTo(base, 20);
    ctx.closePath();
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.setFillColor(Color::fromRGB(fillRgb));
    ctx.beginPath();
    ctx.addRoundedRect({x + 0.5, 0.5, body - 1, s.height - 1}, 7.5);
    ctx.drawPath(PathDrawingMode::Fill);
}

// The after-call page: its pictures over the light page, the invitation background and the
// two guide bubbles (tail under the complain button on the right, the redial one on the left).
Painter hangupCard(char32_t code, unsigned rgb, unsigned tint) {
    return [=](GraphicsContext& ctx, Size s) {
        ctx.setFillColor(Color::fromRGB(tint));
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, s.width, s.height}, 12);
        ctx.drawPath(PathDrawingMode::Fill);
        glyph(code, rgb, 0.55)(ctx, s);
    };
}

void hangupError(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0xFDE3E0));
    ctx.beginPath();
    ctx.addEllipse({0, 0, s.width, s.height});
    ctx.drawPath(PathDrawingMode::Fill);
    glyph(0xF071, 0xF46C60, 0.5)(ctx, s);  // exclamation-triangle
}

void hangupInviteBackground(GraphicsContext& ctx, Size s) {
    ctx.fillLinearGradient({0, 0, s.width, s.height}, {0, 0}, {0, s.height}, Color::fromRGB(0x03A9F4),
                           Color::fromRGB(0x0D47A1));
    glyph(0xF0C0, 0xFFFFFF, 0.22, 0.9)(ctx, {s.width, s.height * 0.9});  // users
}

Painter hangupBubble(bool tailRight) {
    return [=](GraphicsContext& ctx, Size s) {
        const double body = s.height - 8;
        ctx.setFillColor(Color::fromRGB(0xFFFFFF, 0.96));
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, s.width, body}, 8);
        ctx.drawPath(PathDrawingMode::Fill);
        const double tip = tailRight ? s.width - 24 : 24;
        ctx.beginPath();
        ctx.moveTo(tip - 7, body);
        ctx.lineTo(tip, s.height);
        ctx.lineTo(tip + 7, body);
        ctx.closePath();
        ctx.drawPath(PathDrawingMode::Fill);
    };
}

// A white rounded button of the call-back wizard (lighter while pressed).
Painter wizardButton(double alpha) {
    return [=](GraphicsContext& ctx, Size s) {
        ctx.setFillColor(Color::fromRGB(0xFFFFFF, alpha));
        ctx.beginPath();
        ctx.addRoundedRect({0, 0, s.width, s.height}, s.height / 2);
        ctx.drawPath(PathDrawingMode::Fill);
    };
}

std::vector<Picture> hangupPictures() {
    return {
        {"hangup_error", {120, 120}, hangupError},
        {"hangup_guide_spit", {300, 150}, hangupCard(0xF086, 0x03A9F4, 0xE1F5FE)},            // comments
        {"hangup_backcall_guide", {300, 150}, hangupCard(0xF2A0, 0x43A047, 0xE8F5E9)},        // phone-volume
        {"hangup_foreign_guide", {300, 150}, hangupCard(0xF072, 0x03A9F4, 0xE1F5FE)},         // plane
        {"hangup_display_number_guide", {300, 150}, hangupCard(0xF2C2, 0x03A9F4, 0xE1F5FE)},  // id-card
        {"hangup_invite_guide", {320, 568}, hangupInviteBackground},
        {"hangup_spit_guide_bg", {120, 44}, hangupBubble(true)},
        {"hangup_redial_guide_bg", {120, 44}, hangupBubble(false)},
        // The call-back wizard: its picture (phone-volume) and the OK button's backgrounds.
        {"voip_callback_wizard_image", {150, 150}, glyph(0xF2A0, 0x039BE5, 0.7)},
        {"voip_callback_wizard_button_normal", {300, 50}, wizardButton(1.0)},
        {"voip_callback_wizard_button_highlight", {300, 50}, wizardButton(0.75)},
    };
}

// The code scanner's framing picture: green corner marks around the camera square.
void scannerFrame(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0x22C55E));
    const double inset = 8, length = 24, width = 4;
    const double left = inset, top = inset, right = s.width - inset, bottom = s.height - inset;
    for (double x : {left, right - length}) {
        ctx.fillRect({x, top, length, width});
        ctx.fillRect({x, bottom - width, length, width});
    }
    for (double y : {top, bottom - length}) {
        ctx.fillRect({left, y, width, length});
        ctx.fillRect({right - width, y, width, length});
    }
}

// The code scanner's sweeping line.
void scannerLine(GraphicsContext& ctx, Size s) {
    ctx.setFillColor(Color::fromRGB(0x22C55E, 0.9));
    ctx.fillRect({0, 0, s.width, s.height});
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: skin_images <skin images folder> [<package images folder>]\n");
        return 2;
    }
    std::string folder = argv[1];
    // The package's own pictures (looked up by name, not through the skin).
    if (argc == 3 && !(writeImage(argv[2], "pick_bg", {300, 300}, scannerFrame) &&
                       writeImage(argv[2], "line", {220, 2}, scannerLine)))
        return 1;
    FontMap::shared().registerFontFile(kAwesome, "FontAwesome", {"FontAwesome", 400, false});
    for (const auto& p : glyphPictures())
        if (!writeImage(folder, p.stem, p.size, p.paint)) return 1;
    for (const auto& p : hangupPictures())
        if (!writeImage(folder, p.stem, p.size, p.paint)) return 1;
    bool ok =
        writeImage(folder, "common_photo_contact_big", {80, 80}, contactPlaceholder) &&
        writeImage(folder, "personal_detail_default_photo", {100, 100}, contactPlaceholder) &&
        writeImage(folder, "common_back", {12, 20}, backArrow) &&
        writeImage(folder, "share_packet_bg_special", {300, 400},
                   [](GraphicsContext& c, Size s) { redEnvelope(c, s, false); }) &&
        writeImage(folder, "share_packet_bg_normal", {300, 400},
                   [](GraphicsContext& c, Size s) { redEnvelope(c, s, true); }) &&
        writeImage(folder, "umeng_feedback_dialog_bg_blue", {46, 40},
                   [](GraphicsContext& c, Size s) { feedbackBubble(c, s, true, 0x2196F3, 0x1E88E5); }) &&
        writeImage(folder, "umeng_feedback_dialog_bg_white", {51, 40},
                   [](GraphicsContext& c, Size s) { feedbackBubble(c, s, false, 0xFFFFFF, 0xE0E0E0); }) &&
        writeImage(folder, "skin_icon_default", {60, 60}, skinIcon) &&
        writeImage(folder, "common_cell_background", {4, 44}, cellBackground) &&
        writeImage(folder, "fav_unknow_person_photo", {80, 80}, favouritePlaceholder) &&
        writeImage(folder, "feature_guide_title", {160, 64}, productTitle) &&
        writeImage(folder, "dialpad_key_pressed", {60, 60}, dialKeyPressed) &&
        writeImage(folder, "dialpad_bg_t9", {320, 225}, [](GraphicsContext& c, Size s) { keypadGrid(c, s, 3, 4); }) &&
        writeImage(folder, "dialpad_bg_qwerty", {320, 225},
                   [](GraphicsContext& c, Size s) { keypadGrid(c, s, 1, 4); }) &&
        writeImage(folder, "dialpad_call", {160, 50},
                   [](GraphicsContext& c, Size s) { callKeyBackground(c, s, 0x43A047); }) &&
        writeImage(folder, "dialpad_call_ht", {160, 50},
                   [](GraphicsContext& c, Size s) { callKeyBackground(c, s, 0x2E7D32); }) &&
        writeImage(folder, "dialpad_call_icon", {22, 22}, callIcon) &&
        writeImage(folder, "dialpad_delete", {28, 20},
                   [](GraphicsContext& c, Size s) { deleteIcon(c, s, 0x757575); }) &&
        writeImage(folder, "dialpad_delete_ht", {28, 20},
                   [](GraphicsContext& c, Size s) { deleteIcon(c, s, 0x212121); }) &&
        writeImage(folder, "dialpad_show_keypad", {24, 24},
                   [](GraphicsContext& c, Size s) { keypadIcon(c, s, 0x757575); }) &&
        writeImage(folder, "dialpad_show_keypad_selected", {24, 24},
                   [](GraphicsContext& c, Size s) { keypadIcon(c, s, 0x2196F3); }) &&
        writeImage(folder, "outgoing_bg", {320, 568}, callingBackground) &&
        writeImage(folder, "voip_middle_view_basic_bg", {180, 180}, callingDisc) &&
        writeImage(folder, "call_fee_remind", {108, 107}, feeBubble) &&
        writeImage(folder, "voip_key_hide", {65, 65}, [](GraphicsContext& c, Size s) { keypadButton(c, s, false); }) &&
        writeImage(folder, "voip_key_show", {65, 65}, [](GraphicsContext& c, Size s) { keypadButton(c, s, true); }) &&
        writeImage(folder, "personal_center_icon_0", {90, 90},
                   [](GraphicsContext& c, Size s) { avatar(c, s, 0xCFD8DC, 0xFFFFFF); }) &&
        writeImage(folder, "personal_center_icon_1", {90, 90},
                   [](GraphicsContext& c, Size s) { avatar(c, s, 0x90A4AE, 0xECEFF1); }) &&
        writeImage(folder, "personal_center_icon_2", {90, 90},
                   [](GraphicsContext& c, Size s) { avatar(c, s, 0xFF8A65, 0xFBE9E7); }) &&
        writeImage(folder, "personal_center_icon_3", {90, 90},
                   [](GraphicsContext& c, Size s) { avatar(c, s, 0x7986CB, 0xE8EAF6); }) &&
        writeImage(folder, "personal_center_icon_4", {90, 90},
                   [](GraphicsContext& c, Size s) { avatar(c, s, 0x8D6E63, 0xEFEBE9); }) &&
        writeImage(folder, "contacts_authority_guide_ios8", {120, 150}, settingsGuide) &&
        writeImage(folder, "contacts_authority_guide_ios7", {120, 150}, settingsGuide);
    return ok ? 0 : 1;
}
