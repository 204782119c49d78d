// The gesture files (templates and strokes) read from arbitrary text; whatever reads is
// written back, read again, made into templates and matched.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/gesture/recognizer/GLGestureRecognizer.h"
#include "app/gesture/recognizer/GesturePointsJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (auto mode : {GesturePointsJson::BadMember::FailAll, GesturePointsJson::BadMember::Skip}) {
        auto map = GesturePointsJson::read(text, mode);
        if (!map) continue;
        // Everything read is finite, so it writes, and reads back with the same names.
        auto written = GesturePointsJson::write(*map);
        if (!written) __builtin_trap();
        auto again = GesturePointsJson::read(*written, GesturePointsJson::BadMember::FailAll);
        if (!again || again->size() != map->size()) __builtin_trap();
        GLGestureRecognizer recognizer;
        for (const auto& [name, points] : *map) {
            recognizer.resetTouches();
            recognizer.addPointList(points);
            recognizer.customGesture(name);
        }
        for (const auto& [name, points] : recognizer.templates())
            if (points.size() != 16) __builtin_trap();
        if (!map->empty()) {
            recognizer.resetTouches();
            recognizer.addPointList(map->begin()->second);
            float score = 0;
            (void)recognizer.findBestMatchCenterAngleScore(nullptr, nullptr, &score);
        }
        // Templates are finite by construction: they always write.
        if (!GesturePointsJson::write(recognizer.templates())) __builtin_trap();
    }
    return 0;
}
