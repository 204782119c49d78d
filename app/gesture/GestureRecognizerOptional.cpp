// The gesture library's packaged set and its answer about the two first-row gestures.
#include "app/gesture/GestureRecognizer.h"
#include "platform/foundation/Files.h"

std::string GestureRecognizer::getOptionalGesturePath() {
    return platform::Files::pathForResource(kOptionalGestureFile);
}

GesturePointsJson::PointMap GestureRecognizer::loadOptionalLibrary() const {
    const std::string path = getOptionalGesturePath();
    if (path.empty()) return {};
    // The package is read only: a file that does not read is left as it is.
    return GesturePointsJson::readFile(path, GesturePointsJson::BadMember::Skip)
        .value_or(GesturePointsJson::PointMap{});
}

std::vector<std::shared_ptr<Gesture>> GestureRecognizer::getOptionalGestureList() const {
    std::vector<std::shared_ptr<Gesture>> list;
    for (const auto& [name, points] : loadOptionalLibrary()) list.push_back(oneStrokeGesture(name, points));
    return list;
}

int GestureRecognizer::getDefaultGestureType() const {
    const auto library = loadLibrary();
    const bool call = library.count("Call_First") > 0, sms = library.count("Sms_First") > 0;
    return (call ? 2 : 0) + (sms ? 1 : 0);
}
