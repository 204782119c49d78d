#pragma once
// Helpers shared by pages and services all over the application: date and duration texts,
// small image drawings, string tests, the device identifier, files in the documents folder,
// the app-group defaults, the stored-secret scramble, opening pages and the alert for
// missing address-book access. Its network helpers are FunctionUtilityNet (app/net), its
// sharing helpers FunctionUtilityShare (app/account/ui/share).
//
// Class operations only. The operations that show or push pages run on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
class View;
class ViewController;
struct Color;
struct Rect;
struct Size;
class Font;
}  // namespace platform

class FunctionUtility {
public:
    using Text = std::optional<std::string>;
    using ImagePtr = std::shared_ptr<platform::Image>;
    using Page = std::shared_ptr<platform::ViewController>;

    // Dates and durations (times are seconds since 1970).
    static std::string timeFormat(int value);
    // "mm:ss", with "hh:" in front when there are hours: 65 → "01:05", 3725 → "01:02:05".
    static std::string getTimeString(int32_t seconds);
    static std::string getLocalShortTimeString(double time);
    // The localised "Today" when the time lies between the last local midnight and now,
    // else "MM-dd".
    static std::string dateString(double time);
    static std::string getSystemFormatDateString(double time);
    static std::string getSystemFormatDateStringDateOnlyTimeOnly(double time, bool dateOnly, bool timeOnly);
    static std::string getWeekdayDescription(int weekday);
    static bool isMoreThanOneDayOldTime(int64_t time, int64_t oldTime);
    // Today's local "yyyy-MM-dd" between the two (both included), compared as text.
    static bool isCurrentBetweenDateAndDate(const std::string& from, const std::string& to);

    // Images (scale 1 bitmaps unless said otherwise).
    static ImagePtr imageWithColor(const platform::Color& color);
    static ImagePtr imageWithColorWithFrame(const platform::Color& color, const platform::Rect& frame);
    static ImagePtr imageWithColorWithOval(const platform::Color& color, const platform::Rect& frame);
    static ImagePtr imageWithColorWithFrameWithBoardColorAndBoardWidth(const platform::Color& color,
                                                                       const platform::Rect& frame,
                                                                       const platform::Color& boardColor,
                                                                       int boardWidth);
    static ImagePtr getImageFromColorRedGreenBlueSize(double red, double green, double blue,
                                                      const platform::Size& size);
    // At the screen's scale.
    static ImagePtr getImageFromUIColorAndFrame(const platform::Color& color, const platform::Size& size);
    static ImagePtr getGradientImageFromStartColorEndColorForSize(const platform::Color& start,
                                                                  const platform::Color& end,
                                                                  const platform::Size& size);
    // The image redrawn to fill that size in points, at the image's scale; null in (or an
    // empty size), null out.
    static ImagePtr imageWithResize(const ImagePtr& image, platform::Size size);
    // The image redrawn once into a bitmap of its size times its scale (a decoded copy that
    // draws fast); null in, null out.
    static ImagePtr captureImage(const ImagePtr& image);
    static ImagePtr createRoundedRectImageWithSize(const ImagePtr& image, const platform::Size& size);
    static ImagePtr addTwoImageToOneTwoImageXpositionYposition(const ImagePtr& base, const ImagePtr& overlay, int x,
                                                               int y);
    static ImagePtr addLabelToImageAndTitleAndRectAndFontAndColor(const ImagePtr& image, const std::string& title,
                                                                  const platform::Rect& rect,
                                                                  const platform::Font& font,
                                                                  const platform::Color& color);
    // Renders the view at scale 4, saves it to the photo album and as PNG in the documents
    // folder under the name (a name that could leave the folder is not written).
    static void screenShotName(platform::View& view, const std::string& name);
    static double imageScale();
    static bool is3x();
    // Draws the image into the current context at its point size (pixels divided by the
    // screen's scale), centred in a box of the rectangle's size at the context's origin: the
    // rectangle's origin is not added. Nothing without an image or a context.
    static void imageDrawInRect(const ImagePtr& image, const platform::Rect& rect);

    // Strings.
    static bool stringSharesSuffixWithStringSuffixLength(const std::string& a, const std::string& b, int length);
    static bool isNilOrEmptyString(const Text& text);
    static Text getTagStringInString(const std::string& tag, const std::string& text);
    [[nodiscard]] static std::optional<platform::Value> getDictionaryFromJsonString(const Text& json);

    // Device.
    static std::string GetUUID();
    static std::string deviceName();

    // Files. Names stay inside the documents folder.
    static std::string documentFile(const std::string& name);
    static Text saveImageWithImageName(const platform::Value::Bytes& data, const std::string& name);
    [[nodiscard]] static bool removeDocumentFile(const std::string& name);
    static std::string getYellowPublicNumberPath();

    // App-group defaults (system versions above 7 only).
    static void writeDefaultKeyToDefaultsAndObjectAndKey(const std::string& suite, const platform::Value& value,
                                                         const std::string& key);

    // Stored-secret scramble: nothing for nothing or "".
    static Text simpleEncodeForString(const Text& text);
    static Text simpleDecodeForString(const Text& text);
    // The account secret, kept in the device's secret store (never in user defaults).
    static Text accountSecret();
    [[nodiscard]] static bool setAccountSecret(const Text& secret);

    // Pages, pushed on the application's root navigation controller. A target beginning with
    // "http" opens in the in-app browser (route::Browser; with the script bridge only for
    // the configured service hosts over HTTPS); any other target is the name of a page
    // route that outside data may open (Navigator::makeNamed). Returns whether a page was pushed.
    static bool openUrlWithTitle(const std::string& target, const Text& title);
    // The alert for missing address-book access; NO when access is granted.
    static bool judgeContactAccessFail();
    // Whether a page of the class is on the root navigation controller's stack.
    static bool isPageActive(const std::string& className);
};
