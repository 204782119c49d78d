#pragma once
// Badges on the application's entries (guide points). Until its tree of points is read,
// it has no points: no count, no badge type, and reports about points do nothing.
#include "app/presentation/PresentToast.h"

class GuidePointsToast : public PresentToast {
public:
    bool isKindOf(PresentToastKind kind) const override { return kind == PresentToastKind::GuidePoints; }

    // The number of child points of a point.
    virtual int getGuidePointNumber(const std::string& /*key*/) { return 0; }
    // The badge type of a point; -1 for none.
    virtual int getGuidePointType(const std::string& /*key*/) { return -1; }
    virtual void clicked(const std::string& /*key*/) {}
    virtual void shown(const std::string& /*key*/) {}
};
