#pragma once
// Toast element name -> toast kind, compared exactly; an unknown name gives nothing.
#include <memory>
#include <string>

#include "app/presentation/PresentToast.h"

class PresentToastFactory {
public:
    // "toolbarToast", "dummyToast", "extensionStaticToast", "guidePointsToast",
    // "backgroundImageToast", "freecallHangupToast".
    static std::shared_ptr<PresentToast> generateWithNameAndDictionary(const std::string& name,
                                                                       const platform::Value& dictionary);
    // Whether toasts of the kind are in a quiet period now: always without a loaded set
    // or strategy; tool-bar toasts for `toolbarQuietDays` after the last one was taken
    // away (always with -1); other kinds never.
    static bool needQuiet(PresentToastKind kind);
};
