#include "app/gesture/GestureRecognizer.h"

#include <algorithm>

#include "app/contacts/AddressBookAccessUtility.h"
#include "app/contacts/ContactCacheDataManager.h"
#include "app/gesture/GestureUtility.h"
#include "platform/dispatch/SequenceChecker.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

using platform::Files;
using platform::Value;

std::string GestureRecognizer::getLibriayPath() { return Files::join(Files::documentsDirectory(), "Library.json"); }
std::string GestureRecognizer::getGestureKeyPath() {
    return Files::join(Files::documentsDirectory(), "GestureName.plist");
}
std::string GestureRecognizer::getGesturePathVersion4310() {
    return Files::join(Files::documentsDirectory(), "GesturesVersion4310.json");
}

std::shared_ptr<GestureRecognizer> GestureRecognizer::initGestureRecognizer() {
    auto library = std::make_shared<GestureRecognizer>();
    if (!Files::exists(getLibriayPath())) return library;
    // A template file that is missing, or that does not read back, is rebuilt.
    if (!Files::exists(getGesturePath()) || !library->recognizer_.loadTemplatesFromJsonData(getGesturePath()))
        library->reloadTempalteData();
    return library;
}

GesturePointsJson::PointMap GestureRecognizer::loadLibrary() const {
    const std::string path = getLibriayPath();
    // One damaged entry of the master copy costs that entry, not the others.
    if (auto library = GesturePointsJson::readFile(path, GesturePointsJson::BadMember::Skip)) return *library;
    const auto text = Files::readTextFile(path);
    if (!text) return {};
    // A file that does not read whole (cut short, overwritten in part) is kept aside, and
    // every whole gesture in it stays in the library.
    (void)Files::setAside(path);  // best effort: the unreadable file is replaced either way
    return GesturePointsJson::readWholeMembers(*text);
}

std::vector<std::string> GestureRecognizer::loadNames() const {
    std::vector<std::string> names;
    const std::string path = getGestureKeyPath();
    auto list = platform::PropertyList::readFile(path);
    if (list && list->isArray()) {
        for (const Value& v : list->arrayValue())
            if (v.isString()) names.push_back(v.stringValue());
        return names;
    }
    if (!Files::exists(path)) return names;
    // A name list that does not read is kept aside; the library's gestures keep their
    // places, after one another in name order.
    (void)Files::setAside(path);  // best effort: the unreadable file is replaced either way
    for (const auto& [name, points] : loadLibrary()) names.push_back(name);
    return names;
}

bool GestureRecognizer::saveNames(const std::vector<std::string>& names) const {
    Value::Array list;
    for (const auto& n : names) list.emplace_back(n);
    return platform::PropertyList::writeFile(getGestureKeyPath(), Value(std::move(list)));
}

void GestureRecognizer::reloadTempalteData() {
    for (const auto& [name, points] : loadLibrary()) {
        if (points.empty()) continue;
        recognizer_.resetTouches();
        recognizer_.addPointList(points);
        recognizer_.customGesture(name);
    }
    // Best effort: the templates are rebuilt from the library at the next start.
    (void)recognizer_.saveTemplatesAsJsonData(getGesturePath());
}

bool GestureRecognizer::addGesture(const std::shared_ptr<Gesture>& gesture) {
    platform::checkOnMainThread("GestureRecognizer::addGesture");
    if (!gesture || gesture->strokiesArray().size() != 1 || gesture->name().empty()) return false;
    const std::string& name = gesture->name();
    const GesturePoints& points = gesture->strokiesArray().front()->pointsArray();
    // The master copy first: when it cannot be written nothing changes, not even the
    // templates in memory.
    auto library = loadLibrary();
    library[name] = points;
    if (!GesturePointsJson::writeFile(getLibriayPath(), library)) return false;

    recognizer_.resetTouches();
    recognizer_.addPointList(points);
    // A stroke with no template must not keep an older one of the name.
    if (!recognizer_.customGesture(name)) recognizer_.removeGesture(name);
    bool stored = recognizer_.saveTemplatesAsJsonData(getGesturePath());

    auto names = loadNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    stored = saveNames(names) && stored;
    return stored;
}

bool GestureRecognizer::removeGesture(const std::string& name) {
    platform::checkOnMainThread("GestureRecognizer::removeGesture");
    auto library = loadLibrary();
    library.erase(name);
    if (!GesturePointsJson::writeFile(getLibriayPath(), library)) return false;
    recognizer_.removeGesture(name);
    bool stored = recognizer_.saveTemplatesAsJsonData(getGesturePath());
    auto names = loadNames();
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    stored = saveNames(names) && stored;
    return stored;
}

GesturesResults GestureRecognizer::recognizerGesture(const std::shared_ptr<Gesture>& gesture) {
    platform::checkOnMainThread("GestureRecognizer::recognizerGesture");
    GesturesResults result;
    if (!gesture || gesture->strokiesArray().size() != 1) return result;
    recognizer_.resetTouches();
    recognizer_.addPointList(gesture->strokiesArray().front()->pointsArray());
    GesturePoint center;
    float angle = 0;
    result.name = recognizer_.findBestMatchCenterAngleScore(&center, &angle, &result.score);
    return result;
}

bool GestureRecognizer::canValidate() {
    return ContactCacheDataManager::isEngineInited() && AddressBookAccessUtility::isAccessible();
}

void GestureRecognizer::validateGesture() {
    if (!canValidate()) return;
    const auto names = loadNames();
    std::vector<std::string> invalid;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        if (!GestureUtility::isValideGesture(*it)) invalid.push_back(*it);
    for (const auto& name : invalid) (void)removeGesture(name);  // a name already gone is what was wanted
}

std::shared_ptr<Gesture> GestureRecognizer::oneStrokeGesture(const std::string& name, const GesturePoints& points) {
    auto gesture = Gesture::initWithGesture(name);
    auto stroke = std::make_shared<Strokie>();
    stroke->setPointsArray(points);
    gesture->addStrokieToGesture(stroke);
    return gesture;
}

std::vector<std::shared_ptr<Gesture>> GestureRecognizer::getGestureList() {
    validateGesture();
    const auto library = loadLibrary();
    const auto names = loadNames();
    std::vector<std::shared_ptr<Gesture>> list;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        auto found = library.find(*it);
        if (found != library.end() && !found->second.empty()) list.push_back(oneStrokeGesture(*it, found->second));
    }
    return list;
}

std::shared_ptr<Gesture> GestureRecognizer::getGesture(const std::string& name) {
    validateGesture();
    const auto library = loadLibrary();
    auto found = library.find(name);
    if (found == library.end() || found->second.empty()) return nullptr;
    return oneStrokeGesture(name, found->second);
}
