#pragma once
// Badges on the application's entries (guide points), answered from its tree of points.
#include <memory>

#include "app/presentation/PresentToast.h"

class GuidePointTree;

class GuidePointsToast : public PresentToast {
public:
    bool isKindOf(PresentToastKind kind) const override { return kind == PresentToastKind::GuidePoints; }
    // The common keys, then the tree from `guidePoints` (an empty tree without it). The
    // tree takes the toast id (its dismissal keys) whenever it is asked.
    void generateWithDictonary(const platform::Value& dictionary) override;

    // The number of visible child points of a point.
    virtual int getGuidePointNumber(const std::string& key);
    // The badge type of a point; -1 for none.
    virtual int getGuidePointType(const std::string& key);
    virtual void clicked(const std::string& key);
    virtual void shown(const std::string& key);

    std::shared_ptr<GuidePointTree> tree;
};
