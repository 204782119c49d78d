// PersonDBA: contact photos and default avatars.
#include <cstdio>

#include "app/contacts/ContactCacheDataModel.h"
#include "app/contacts/PersonDBA.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/addressbook/AddressBook.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/foundation/Text.h"

namespace {

// The side serves as both the drawing size and the pixel size, since the contexts are opened at
// scale 1.
constexpr double kSide = 160;
constexpr const char* kContactPlaceholder = "common_photo_contact_big@2x.png";
constexpr const char* kFavouritePlaceholder = "fav_unknow_person_photo@2x.png";

// Looks the skin colour up by a name built from the index, so 3 asks for
// person_default_image_3_color. The fixed text takes 27 characters and an int at most 11, which
// with the closing zero makes 39 and fits the buffer.
platform::Color personColor(int index) {
    char name[40];
    std::snprintf(name, sizeof name, "person_default_image_%d_color", index);
    return ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string(name));
}

// A 160 by 160 context of scale 1 filled with the colour; the caller ends it.
void beginColorFill(const platform::Color& color) {
    platform::ImageContext::begin({kSide, kSide}, false, 1);
    auto* ctx = platform::GraphicsContext::current();
    // Saving and restoring the state keeps this fill colour out of whatever is drawn next in the
    // same context.
    ctx->saveGState();
    ctx->setFillColor(color);
    ctx->fillRect({0, 0, kSide, kSide});
    ctx->restoreGState();
}

// Needs an open context. When the skin has no such picture, the plain colour fill remains as the
// result.
void drawPlaceholder(const char* name) {
    if (auto picture = ZVDialerResourceManager::sharedManager().getImageByName(name))
        platform::GraphicsContext::current()->drawImage(*picture, {0, 0, kSide, kSide});
}

// Closes the context its caller began. The image has to be taken before end(), while that context
// is still the current one.
std::shared_ptr<platform::Image> finish() {
    auto image = platform::ImageContext::imageFromCurrentContext();
    platform::ImageContext::end();
    return image;
}

std::shared_ptr<platform::Image> colorWithPlaceholder(int colorIndex, const char* placeholder) {
    beginColorFill(personColor(colorIndex));
    drawPlaceholder(placeholder);
    return finish();
}

bool isAsciiLetterOrDigit(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

}  // namespace

// Gives a person the same colour index each time, from 0 to 5: id 13 gives 1, id 12 gives 0.
int PersonDBA::colorIndexForPersonID(int32_t personID) {
    // A negative id would ask for a colour the skin does not have.
    return personID < 0 ? 0 : personID % 6;
}

// Null means there is no usable photo: the record is absent, has no image data, or holds data that
// does not decode.
PersonDBA::ImagePtr PersonDBA::getImageByRecord(const ABRecordRef& record) {
    if (!record || !record->hasImageData()) return nullptr;
    auto data = record->copyImageData(platform::ab::ImageFormat::Thumbnail);
    if (!data || data->empty()) return nullptr;
    auto decoded = platform::Image::imageWithData(*data);
    if (!decoded) return nullptr;
    return imageByScalingAndCroppingForSizeSourceImage({kSide, kSide}, decoded);
}

PersonDBA::ImagePtr PersonDBA::getImageByRecordID(int32_t personID) {
    return getImageByRecord(getPersonByPersonID(personID));
}

PersonDBA::ImagePtr PersonDBA::imageByScalingAndCroppingForSizeSourceImage(const platform::Size& size,
                                                                           const ImagePtr& image) {
    // Checked before a context is opened, so that the early return leaves no begin() without its
    // end().
    if (!image || size.width <= 0 || size.height <= 0) return nullptr;
    platform::ImageContext::begin(size, false, 1);
    platform::GraphicsContext::current()->drawImage(*image, {0, 0, size.width, size.height});
    return finish();
}

PersonDBA::ImagePtr PersonDBA::getDefaultImageByPersonID(int32_t personID) {
    // The name first: reading the person does not draw.
    std::u16string name;
    // A person without a contact model, or one without a display name, leaves the name empty and
    // so ends with the placeholder.
    if (auto contact = contactCacheDataModelByRecord(getPersonByPersonID(personID)))
        name = platform::text::toUtf16(contact->displayName().value_or(""));
    beginColorFill(personColor(colorIndexForPersonID(personID)));
    // The empty check comes first because front() needs a character. "Anna" is drawn as A, while a
    // name starting with 张 gets the placeholder.
    if (!name.empty() && isAsciiLetterOrDigit(name.front())) {
        // One UTF-16 unit is a whole character here, since the test above let only ASCII through.
        // Its case is kept.
        const std::string letter = platform::text::fromUtf16(name.substr(0, 1));
        platform::TextStyle style;
        style.font = platform::Font::systemFont(100);
        style.color =
            ZVDialerResourceManager::sharedManager().getUIColorFromNumberString(std::string("person_head_char_color"));
        auto& measurer = platform::TextMeasurer::shared();
        const platform::Size measured = measurer.sizeOfText(letter, style);
        // Centres the letter by its measured size: 60 by 120 puts the corner at 80 - 30 = 50 and
        // 80 - 60 = 20.
        const platform::Rect rect(kSide / 2 - measured.width / 2, kSide / 2 - measured.height / 2, measured.width,
                                  measured.height);
        measurer.drawText(*platform::GraphicsContext::current(), letter, style, rect);
    } else {
        drawPlaceholder(kContactPlaceholder);
    }
    return finish();
}

// Shares the colour index with the lettered avatar but does not read the person.
PersonDBA::ImagePtr PersonDBA::getDefaultImageWithoutNameByPersonID(int32_t personID) {
    return colorWithPlaceholder(colorIndexForPersonID(personID), kContactPlaceholder);
}

PersonDBA::ImagePtr PersonDBA::getFavImageWithoutNameByPersonID(int32_t personID) {
    return colorWithPlaceholder(colorIndexForPersonID(personID), kFavouritePlaceholder);
}

// With no id to derive a colour from, index 0 is used.
PersonDBA::ImagePtr PersonDBA::getDefaultColorImageWithoutPersonID() {
    return colorWithPlaceholder(0, kContactPlaceholder);
}
