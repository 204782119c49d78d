#pragma once
// The skin's colour for "done" buttons: "doneButton_textColor" of the style
// "longPressView_style"; the clear colour when missing.
#include "platform/ui/Color.h"

namespace DoneButton {
platform::Color textColor();
}
