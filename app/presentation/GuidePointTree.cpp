/*
 * Builds a tree of badge points from parsed rules and answers which of them may show. Each point
 * is indexed by id, and the calls by id start from that index. Visibility is worked out on every
 * question from the host's answers, the stored dismissals and, for most parents, the children.
 * Clicks and shows store a dismissal where the point's rule allows it, and both are reported to
 * the statistics. The toast id must be set before any question, because it is part of every
 * dismissal key.
 */
#include "app/presentation/GuidePointTree.h"

#include <cmath>

#include "app/presentation/PelhamText.h"
#include "app/presentation/PresentStatisticUploader.h"
#include "app/presentation/PresentationDelegates.h"
#include "app/presentation/PresentationSystem.h"
#include "platform/dispatch/Clock.h"
#include "app/foundation/UserDefaultsCatalogue.h"

namespace {

// A value of another type counts as missing, so the field keeps its default.
std::optional<std::string> text(const platform::Value& d, const char* key) {
    if (d[key].isString()) return d[key].stringValue();
    return std::nullopt;
}

int64_t nowSeconds() { return static_cast<int64_t>(std::floor(platform::Clock::now())); }

}  // namespace

void GuidePointNode::generateGuidePointWithDictionary(const platform::Value& d) {
    if (auto v = text(d, "id")) pointId = *v;
    if (auto v = text(d, "type")) {
        const std::string w = pelham_text::lowercase(*v);
        // Words match in any case, so "Dot" gives 2; an unknown word gives 0.
        type = w == "hide" ? 0 : w == "new" ? 1 : w == "dot" ? 2 : w == "num" ? 3 : 0;
    }
    if (auto v = text(d, "dismissRule")) {
        const std::string w = pelham_text::lowercase(*v);
        dismissRule = w == "anychildclicked"      ? 1
                      : w == "allchildrenclicked" ? 2
                      : w == "selfclicked"        ? 3
                      : w == "selfshown"          ? 4
                      : w == "never"              ? 5
                                                  : 0;
    }
    holderShowConditions = text(d, "holderShowConditions");
    selfShowConditions = text(d, "selfShowConditions");
    extensionId = text(d, "extensionPointId");
}

bool GuidePointNode::canSelfShow() const {
    auto info = PresentationSystem::sharedInstance()->nativeAppInfoDelegate();
    // A missing condition is passed as empty text, so the host is still asked about the point.
    return info && info->canPointSelfShowAnd(pointId, selfShowConditions.value_or(""));
}

// A type of -1 hides the point even when the host agrees.
bool GuidePointNode::canHolderShow() const {
    auto info = PresentationSystem::sharedInstance()->nativeAppInfoDelegate();
    return info &&
           info->canPointHolderShowAndAnd(pointId, holderShowConditions.value_or(""), extensionId.value_or("")) &&
           type != -1;
}

// The root has rule 2, so it can show while at least one child can. The index is only added to, so
// build into a fresh tree.
void GuidePointTree::generateGuidePointTreeWithDictionary(const platform::Value& guidePoints) {
    auto root = std::make_shared<GuidePointNode>();
    root->pointId = "root";
    root->dismissRule = 2;
    rootNode = root;
    rootNode = generateTreeWithDictionaryAndWithParentNode(guidePoints, root);
}

// Works depth first and enters a node in the index after its subtree. With a repeated id the later
// entry wins: a parent replaces a descendant of the same id, and the root, entered last, keeps
// "root".
std::shared_ptr<GuidePointNode> GuidePointTree::generateTreeWithDictionaryAndWithParentNode(
    const platform::Value& d, const std::shared_ptr<GuidePointNode>& parent) {
    auto add = [&](const platform::Value& element) {
        if (!element.isDictionary()) return;
        auto node = std::make_shared<GuidePointNode>();
        node->generateGuidePointWithDictionary(element);
        if (node->pointId.empty()) return;  // cannot be named by a page
        // The link upwards is weak; a shared one would form a cycle with childPoints and the nodes
        // would never be freed.
        node->parentPoint = parent;
        generateTreeWithDictionaryAndWithParentNode(element, node);
        parent->childPoints.push_back(node);
    };
    // A single child comes as a dictionary, several as an array. With neither, the node stays a
    // leaf.
    if (d["guidePoint"].isDictionary()) {
        add(d["guidePoint"]);
    } else if (d["guidePointsArray"].isArray()) {
        for (const auto& element : d["guidePointsArray"].arrayValue()) add(element);
    }
    guidePointsDict[parent->pointId] = parent;
    return parent;
}

// Leaves and points with rule 3 or 4 depend on their own stored dismissal. Other parents have none
// consulted and follow their children.
bool GuidePointTree::canShow(const GuidePointNode& n) const {
    if (n.isLeaf() || n.dismissRule == 3 || n.dismissRule == 4)
        return !isClear(n) && n.canHolderShow() && n.canSelfShow();
    if (!n.canHolderShow() || !n.canSelfShow()) return false;
    // With children A and B and only A dismissed, rule 1 hides the parent at once, while rule 2
    // keeps it until B cannot show either.
    if (n.dismissRule == 1) {
        for (const auto& child : n.childPoints)
            if (!canShow(*child)) return false;
        return true;
    }
    for (const auto& child : n.childPoints)
        if (canShow(*child)) return true;
    return false;
}

// A parent under rule 1 or 2 is not stored as dismissed by a click, since its children decide; a
// leaf is, unless its rule is 5.
bool GuidePointTree::canClear(const GuidePointNode& n) const {
    return n.dismissRule != 5 && (n.isLeaf() || n.dismissRule == 3);
}

// Toast "t1" and point "market" give "t1_market", so the same point in another toast is dismissed
// separately.
std::string GuidePointTree::dismissalKey(const GuidePointNode& n) const { return toastId + "_" + n.pointId; }

void GuidePointTree::clear(const GuidePointNode& n) {
    UserDefaultsCatalogue::write(UserDefaultsCatalogue::kGuidePointDismissed, dismissalKey(n), true);
    UserDefaultsCatalogue::synchronize();
}

bool GuidePointTree::isClear(const GuidePointNode& n) const {
    return UserDefaultsCatalogue::read(UserDefaultsCatalogue::kGuidePointDismissed, dismissalKey(n));
}

void GuidePointTree::clickedWithNode(const GuidePointNode& n) {
    if (canClear(n)) clear(n);
}

void GuidePointTree::shownWithNode(const GuidePointNode& n) {
    if (n.dismissRule == 4) clear(n);
}

// Counts direct children only, not deeper descendants; an unknown id gives 0.
int GuidePointTree::childrenCountWithGuidePointId(const std::string& pointId) const {
    auto it = guidePointsDict.find(pointId);
    if (it == guidePointsDict.end()) return 0;
    int count = 0;
    for (const auto& child : it->second->childPoints)
        if (canShow(*child)) ++count;
    return count;
}

// An unknown id gives 0, while a known point that may not show gives -1.
int GuidePointTree::getTypeWithGuidePointId(const std::string& pointId) const {
    auto it = guidePointsDict.find(pointId);
    if (it == guidePointsDict.end()) return 0;
    const GuidePointNode& n = *it->second;
    if (n.type == -1) return -1;
    return canShow(n) ? n.type : -1;
}

void GuidePointTree::clickedWithGuidePointId(const std::string& pointId) {
    auto it = guidePointsDict.find(pointId);
    if (it == guidePointsDict.end()) return;
    clickedWithNode(*it->second);
    // The click is recorded even when the rule stores no dismissal; only unknown ids go
    // unrecorded.
    PresentStatisticUploader::saveFeatureTimestampTypeSubType(pointId, nowSeconds(), "CLICK", std::nullopt);
}

void GuidePointTree::shownWithGuidePointId(const std::string& pointId) {
    auto it = guidePointsDict.find(pointId);
    if (it == guidePointsDict.end()) return;
    shownWithNode(*it->second);
    PresentStatisticUploader::saveFeatureTimestampTypeSubType(pointId, nowSeconds(), "SHOW", std::nullopt);
}
