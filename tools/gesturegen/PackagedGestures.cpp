/*
 * Takes two shapes that the recogniser tells apart, draws each as a stroke of swinging speed and
 * writes both under fixed names. The seeds are constants, so repeated builds with the same
 * standard library give the same set. With fewer than two shapes nothing is written.
 */
#include "tools/gesturegen/PackagedGestures.h"

#include "tools/gesturegen/StrokeGenerator.h"

namespace gesturegen {

GesturePointsJson::PointMap packagedGestures() {
    const char* names[] = {"Call_First", "Sms_First"};
    const auto shapes = library(2, 4310);
    GesturePointsJson::PointMap set;
    Drawing drawing;
    drawing.unevenSpeed = true;
    for (size_t i = 0; i < shapes.size() && i < 2; ++i) set[names[i]] = draw(shapes[i], drawing, 7 + i);
    return set;
}

bool writePackagedGestures(const std::string& path, std::string* error) {
    const auto set = packagedGestures();
    if (set.size() != 2) {
        if (error) *error = "the recogniser told no two shapes apart";
        return false;
    }
    if (!GesturePointsJson::writeFile(path, set)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace gesturegen
