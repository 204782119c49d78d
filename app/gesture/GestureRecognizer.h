#pragma once
// The gesture library: the user's gestures kept in three files of the documents folder and
// in step with the one recogniser it owns.
//   Library.json               name → the raw points of its stroke (the master copy)
//   GesturesVersion4310.json   name → the recogniser's 16 normalised points (rebuilt from
//                              Library.json when missing or damaged)
//   GestureName.plist          the names, in the order they were first stored
// Every file is written whole and atomically. A file that cannot be read whole is kept
// aside (its name + ".damaged"), and what can be read of it stays in the library; the next
// change is written over it together with that.
//
// Listing and looking up first drop person gestures whose contact no longer has the
// number, but only once the contact cache has loaded and while the address book may be
// read: an empty cache says nothing about the contacts.
//
// The application package may also hold a set of gestures of its own (GesturesLibrary.json,
// in Library.json's form); no page offers it.
//
// Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/gesture/recognizer/GLGestureRecognizer.h"
#include "app/gesture/Gesture.h"
#include "app/gesture/recognizer/GesturePointsJson.h"

class GestureRecognizer {
public:
    // Creates the recogniser and loads its templates, rebuilding the template file from
    // Library.json when it is missing or damaged; with no Library.json there are none.
    static std::shared_ptr<GestureRecognizer> initGestureRecognizer();

    GLGestureRecognizer& recognizer() { return recognizer_; }
    const GLGestureRecognizer& recognizer() const { return recognizer_; }

    // Stores a one-stroke gesture with a name in all three files (a stroke of fewer than
    // 16 points, or one that has no shape, gets no template and never matches). Anything
    // else is refused: false; false too when a file could not be written (a full disk, a
    // read-only folder), and nothing changed when the library itself could not.
    [[nodiscard]] bool addGesture(const std::shared_ptr<Gesture>& gesture);
    // False when a file could not be written; the gesture stays when the library could not.
    [[nodiscard]] bool removeGesture(const std::string& name);
    // The best match of a one-stroke gesture; anything else gives no name and +∞.
    GesturesResults recognizerGesture(const std::shared_ptr<Gesture>& gesture);
    // One-stroke gestures, newest first.
    std::vector<std::shared_ptr<Gesture>> getGestureList();
    std::shared_ptr<Gesture> getGesture(const std::string& name);
    // Removes the person gestures whose number the contact no longer has (see above).
    void validateGesture();
    // Whether validation may remove anything now.
    static bool canValidate();
    void reloadTempalteData();
    GesturePointsJson::PointMap loadLibrary() const;
    std::vector<std::string> loadNames() const;

    static std::string getLibriayPath();
    static std::string getGestureKeyPath();
    static std::string getGesturePath() { return getGesturePathVersion4310(); }
    static std::string getGesturePathVersion4310();

    // The packaged set, read like Library.json (a damaged entry is skipped); empty when the
    // package holds none or it does not read.
    GesturePointsJson::PointMap loadOptionalLibrary() const;
    // Every packaged entry as a one-stroke gesture, in name order.
    std::vector<std::shared_ptr<Gesture>> getOptionalGestureList() const;
    // Which first-row gestures Library.json holds: 3 both "Call_First" and "Sms_First",
    // 2 only "Call_First", 1 only "Sms_First", 0 neither.
    int getDefaultGestureType() const;
    // The packaged set's path; "" when the package holds none.
    static std::string getOptionalGesturePath();
    static constexpr const char* kOptionalGestureFile = "GesturesLibrary.json";

private:
    [[nodiscard]] bool saveNames(const std::vector<std::string>& names) const;
    static std::shared_ptr<Gesture> oneStrokeGesture(const std::string& name, const GesturePoints& points);

    GLGestureRecognizer recognizer_;
};
