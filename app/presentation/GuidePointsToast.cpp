/*
 * Answers badge questions for one toast by passing them to its tree of points. The current toast
 * id is copied into the tree before each call, because the tree builds its dismissal keys from it.
 */
#include "app/presentation/GuidePointsToast.h"

#include "app/presentation/GuidePointTree.h"

void GuidePointsToast::generateWithDictonary(const platform::Value& d) {
    PresentToast::generateWithDictonary(d);
    // A new tree for each parse keeps earlier points out of the index.
    tree = std::make_shared<GuidePointTree>();
    const platform::Value& points = d["guidePoints"];
    // Anything but a dictionary becomes an empty value, leaving just the root.
    tree->generateGuidePointTreeWithDictionary(points.isDictionary() ? points : platform::Value());
    tree->toastId = toastId;
}

int GuidePointsToast::getGuidePointNumber(const std::string& key) {
    if (tree) tree->toastId = toastId;
    return tree ? tree->childrenCountWithGuidePointId(key) : 0;
}

int GuidePointsToast::getGuidePointType(const std::string& key) {
    if (tree) tree->toastId = toastId;
    return tree ? tree->getTypeWithGuidePointId(key) : -1;
}

void GuidePointsToast::clicked(const std::string& key) {
    if (!tree) return;
    tree->toastId = toastId;
    tree->clickedWithGuidePointId(key);
}

void GuidePointsToast::shown(const std::string& key) {
    if (!tree) return;
    tree->toastId = toastId;
    tree->shownWithGuidePointId(key);
}
