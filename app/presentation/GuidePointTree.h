#pragma once
// The tree of guide points (badges on the application's entries) of one guide-points
// toast, and the store of dismissed points. A dismissal is kept in the standard user
// defaults under "pelham_guide_point:<toastId>_<pointId>", a prefix of its own so that
// it can never overwrite another setting.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class GuidePointNode {
public:
    // Reads a `guidePoint` element's attributes.
    void generateGuidePointWithDictionary(const platform::Value& element);
    // The host's answers; NO without a host.
    bool canSelfShow() const;
    bool canHolderShow() const;
    bool isLeaf() const { return childPoints.empty(); }

    std::string pointId;
    int32_t type = 0;         // 0 hidden, 1 "new", 2 dot, 3 number
    int32_t dismissRule = 0;  // 1 any child clicked, 2 all children clicked, 3 clicked itself,
                              // 4 shown itself, 5 never, 0 none given
    std::optional<std::string> holderShowConditions;
    std::optional<std::string> selfShowConditions;
    std::optional<std::string> extensionId;
    std::weak_ptr<GuidePointNode> parentPoint;
    std::vector<std::shared_ptr<GuidePointNode>> childPoints;
};

class GuidePointTree {
public:
    // Builds the tree from the `guidePoints` element; points without `id` are skipped
    // with their subtrees.
    void generateGuidePointTreeWithDictionary(const platform::Value& guidePoints);
    std::shared_ptr<GuidePointNode> generateTreeWithDictionaryAndWithParentNode(
        const platform::Value& element, const std::shared_ptr<GuidePointNode>& parent);

    bool canShow(const GuidePointNode& node) const;
    bool canClear(const GuidePointNode& node) const;
    void clear(const GuidePointNode& node);
    bool isClear(const GuidePointNode& node) const;
    void clickedWithNode(const GuidePointNode& node);
    void shownWithNode(const GuidePointNode& node);

    int childrenCountWithGuidePointId(const std::string& pointId) const;
    int getTypeWithGuidePointId(const std::string& pointId) const;
    void clickedWithGuidePointId(const std::string& pointId);
    void shownWithGuidePointId(const std::string& pointId);

    // The node's member of the catalogue's dismissed-point family: toast id + "_" + point id.
    std::string dismissalKey(const GuidePointNode& node) const;

    std::string toastId;
    std::shared_ptr<GuidePointNode> rootNode;
    std::map<std::string, std::shared_ptr<GuidePointNode>> guidePointsDict;
};
