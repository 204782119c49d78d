#pragma once
// The measure of a conversation bubble, shared by the conversation page (sizes and row
// heights) and the cell's body (drawing): text wraps one UTF-16 unit at a time at a fixed
// width, so that sizes and drawing always agree. Main thread.
#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

class UMFeedbackMessage;

namespace MessageBubble {

constexpr double kLineHeight = 24;
constexpr double kMargin = 8;
constexpr double kMeasureHeight = 36;
constexpr double kShortRowHeight = 58;
constexpr double kTimeLineHeight = 28;

platform::Font textFont();
// W: the wrap width, screenWidth - 121.
double wrapWidth();
// The width of one UTF-16 unit of the text font measured alone within W x 36.
double unitWidth(char16_t unit);
// The bubble of a message: text by the wrapping rule (square for short texts), a photo
// by the photo box plus margins, nothing else 0 x 0.
platform::Size sizeOfMessage(const UMFeedbackMessage& message);
// The row for a bubble of that height, with or without a time line.
double rowHeight(double bubbleHeight, bool needShowTime);
// The photo box: screenWidth / 4 x screenWidth x 20 / 48.
platform::Size photoBox();

}  // namespace MessageBubble
