#pragma once
// A feature that serves every place that asks, the single-toast lookups included.
#include "app/presentation/PresentFeature.h"

class PushEventFeature : public PresentFeature {
public:
    explicit PushEventFeature(const platform::Value& dictionary) { generateWithDictonary(dictionary); }
};
