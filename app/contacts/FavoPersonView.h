#pragma once
// The favourite tile of the favourites strip. Only what the favourites model needs of it
// so far: a plain tile, made without a frame or a favourite, to hold as the tile being
// moved between pages.
#include "platform/ui/View.h"

class FavoPersonView : public platform::View {
public:
    FavoPersonView() = default;
};
