/*
 * Fills the twelve colour fields of a button from a table of palette names, one row per colour
 * type. initWithType clears the fields, checks the type, then resolves the row's names through the
 * resource manager. The fields hold finished colours, so a later skin change does not reach them
 * until initWithType is called again.
 */
#include "app/uikit/skin/ZVButtonColorManager.h"

#include "app/uikit/skin/ZVDialerResourceManager.h"

namespace {
// Twelve palette names per type, in the order of the fields; "" is the clear colour.
const char* const kTypes[5][12] = {
    {"zv_color_grey_200", "zv_color_grey_200", "zv_color_grey_100",             //
     "zv_color_white", "zv_color_grey_100", "zv_color_white_transparency_200",  //
     "zv_color_grey_600", "zv_color_grey_600", "zv_color_grey_100",             //
     "zv_color_grey_600", "zv_color_grey_600", "zv_color_grey_100"},            //
    {"zv_color_blue_500", "zv_color_blue_500", "zv_color_blue_50",              //
     "zv_color_white", "zv_color_blue_50", "zv_color_white_transparency_200",   //
     "zv_color_blue_500", "zv_color_blue_500", "zv_color_blue_50",              //
     "zv_color_grey_400", "zv_color_grey_400", "zv_color_grey_100"},            //
    {"", "", "",                                                                //
     "zv_color_green_500", "zv_color_green_700", "zv_color_green_50",           //
     "zv_color_white", "zv_color_white", "zv_color_white_transparency_200",     //
     "zv_color_white_transparency_600", "zv_color_white_transparency_600", "zv_color_white_transparency_200"},
    {"", "", "",                                                             //
     "zv_color_blue_500", "zv_color_blue_700", "zv_color_blue_50",           //
     "zv_color_white", "zv_color_white", "zv_color_white_transparency_200",  //
     "zv_color_white_transparency_600", "zv_color_white_transparency_600", "zv_color_white_transparency_200"},
    {"", "", "",                                                             //
     "zv_color_orange_500", "zv_color_orange_700", "zv_color_orange_50",     //
     "zv_color_white", "zv_color_white", "zv_color_white_transparency_200",  //
     "zv_color_white_transparency_600", "zv_color_white_transparency_600", "zv_color_white_transparency_200"},
};
}  // namespace

void ZVButtonColorManager::initWithType(int type) {
    // This order must match the columns of kTypes, since the two are paired by index alone: for
    // type 2, index 3 puts "zv_color_green_500" into bodyNormalColor. Moving an entry in one list
    // means moving it in the other.
    C* fields[12] = {&layerNormalColor,    &layerHightlightColor, &layerDisabledColor,      &bodyNormalColor,
                     &bodyHightlightColor, &bodyDisabledColor,    &titleNormalColor,        &titleHightlightColor,
                     &titleDisabledColor,  &subtitleNormalColor,  &subtitleHightlightColor, &subtitleDisableColor};
    // Clearing comes before the range check, so calling again with a type outside the range does
    // not keep the previous type's colours.
    for (auto* f : fields) f->reset();
    if (type < 0 || type > 4) return;
    for (int i = 0; i < 12; ++i) {
        // A name the palette cannot resolve gives the clear colour, not an unset field; after a
        // valid type all twelve fields therefore hold a value.
        const char* name = kTypes[type][i];
        *fields[i] = *name ? ZVDialerResourceManager::getColorForStyle(name).value_or(platform::Color::clearColor())
                           : platform::Color::clearColor();
    }
}
