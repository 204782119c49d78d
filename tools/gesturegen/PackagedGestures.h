#pragma once
// The gesture set of the application package (GesturesLibrary.json, in the form of the
// library's Library.json): the two first-row gestures, "Call_First" and "Sms_First", each
// one stroke of a seeded shape that the recogniser tells apart from the other, drawn as a
// finger would. Written at build time into the package data folder.
#include <string>

#include "app/gesture/recognizer/GesturePointsJson.h"

namespace gesturegen {

GesturePointsJson::PointMap packagedGestures();
// Writes the set atomically; false (and the reason) when it cannot.
bool writePackagedGestures(const std::string& path, std::string* error);

}  // namespace gesturegen
