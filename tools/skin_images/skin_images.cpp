// Draws the pictures of the built-in default skin at scales 2 and 3, so that the package
// holds only the project's own artwork: skin_images <folder>.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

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

// An open address book with a person card, for the access hint.
void accessHint(GraphicsContext& ctx, Size s) {
    const double w = s.width, h = s.height;
    ctx.setFillColor(Color::fromRGB(0x2196F3));
    ctx.beginPath();
    ctx.addRoundedRect({w * 0.2, h * 0.05, w * 0.6, h * 0.9}, w * 0.05);
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.setFillColor(Color::whiteColor());
    ctx.beginPath();
    ctx.addEllipse({w * 0.4, h * 0.2, w * 0.2, h * 0.2});
    ctx.drawPath(PathDrawingMode::Fill);
    ctx.beginPath();
    ctx.addRoundedRect({w * 0.3, h * 0.45, w * 0.4, h * 0.2}, w * 0.08);
    ctx.drawPath(PathDrawingMode::Fill);
    for (int i = 0; i < 2; ++i) ctx.fillRect({w * 0.3, h * (0.72 + i * 0.08), w * 0.4, h * 0.03});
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin_images <images folder>\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok =
        writeImage(folder, "common_photo_contact_big", {80, 80}, contactPlaceholder) &&
        writeImage(folder, "common_back", {12, 20}, backArrow) &&
        writeImage(folder, "skin_icon_default", {60, 60}, skinIcon) &&
        writeImage(folder, "common_cell_background", {4, 44}, cellBackground) &&
        writeImage(folder, "fav_unknow_person_photo", {80, 80}, favouritePlaceholder) &&
        writeImage(folder, "feature_guide_title", {160, 160}, accessHint) &&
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
                   [](GraphicsContext& c, Size s) { keypadIcon(c, s, 0x2196F3); });
    return ok ? 0 : 1;
}
