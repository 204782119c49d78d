#pragma once
// Records the tap and nothing more.
#include "app/presentation/PresentAction.h"

class DummyAction : public PresentAction {};
