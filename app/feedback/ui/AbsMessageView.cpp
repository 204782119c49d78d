/*
 * Draws the body of a conversation bubble, either as text or as a photo thumbnail. The two show
 * calls differ in the side they stand for; both go through show, which stores the message and the
 * highlighted range and asks for a redraw. drawRect does the work later from those stored values,
 * so the message has to be kept alive by its owner until then. The wrapping must match
 * MessageBubble::sizeOfMessage, since the view's frame comes from that measure.
 */
#include "app/feedback/ui/AbsMessageView.h"

#include "app/feedback/UMFeedbackMessage.h"
#include "app/feedback/ui/FeedbackSkin.h"
#include "app/feedback/ui/MessageBubble.h"
#include "platform/base/Utf.h"
#include "platform/foundation/Files.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasurer.h"

// Text wins over the picture when a message has both, as it does in drawRect; a message that has
// gone gives an empty string.
std::string AbsMessageView::describeContent() const {
    auto m = data_.lock();
    if (!m) return "";
    return m->content.empty() ? "photo=\"" + m->imageName + "\"" : "text=\"" + m->content + "\"";
}

void AbsMessageView::showLocalMessageWithHighlighRange(const std::shared_ptr<UMFeedbackMessage>& message,
                                                       size_t location, size_t length) {
    show(message, true, location, length);
}

void AbsMessageView::showRemoteMessageWithHighlighRange(const std::shared_ptr<UMFeedbackMessage>& message,
                                                        size_t location, size_t length) {
    show(message, false, location, length);
}

// The side picks the text colour in drawRect, white for local and grey for remote. The range
// counts UTF-16 units of the content, and a length of 0 means no highlight. The message is held
// weakly, so nothing here prolongs its life.
void AbsMessageView::show(const std::shared_ptr<UMFeedbackMessage>& message, bool local, size_t location,
                          size_t length) {
    data_ = message;
    isLocalMessage_ = local;
    location_ = location;
    length_ = length;
    setNeedsDisplay();
}

std::shared_ptr<platform::Image> AbsMessageView::scaleImage(const std::shared_ptr<platform::Image>& photo) {
    if (!photo) return nullptr;
    // The casts drop fractions: on a screen 320 points wide the box is 80 x 133.3 and the picture
    // becomes 80 x 133. Width and height are set separately, so the photo's proportions are not
    // kept.
    const platform::Size box = MessageBubble::photoBox();
    return photo->scaledToPixels(static_cast<int>(box.width), static_cast<int>(box.height));
}

void AbsMessageView::drawRect(const platform::Rect&) {
    auto m = data_.lock();
    auto* ctx = platform::GraphicsContext::current();
    if (!m || !ctx) return;
    const platform::Rect b = bounds();
    // The pen position lives in fields, so it has to go back to the margin at the start of each
    // draw.
    upX_ = MessageBubble::kMargin;
    upY_ = MessageBubble::kMargin;
    if (!m->content.empty()) {
        const double w = MessageBubble::wrapWidth();
        platform::TextStyle plain;
        plain.font = MessageBubble::textFont();
        plain.color = FeedbackSkin::color(isLocalMessage_ ? "zv_color_white" : "zv_color_grey_800");
        platform::TextStyle link = plain;
        link.color = FeedbackSkin::color("umeng_feedback_my_icon_bg_color");
        auto& measurer = platform::TextMeasurer::shared();
        // A square bubble holds one short line: centred.
        if (b.size.width == b.size.height)
            upX_ = (b.size.width - measurer.sizeOfText(m->content, plain.font, w).width) / 2;
        const std::u16string units = platform::text::toUtf16(m->content);
        for (size_t i = 0; i < units.size(); ++i) {
            const double cw = MessageBubble::unitWidth(units[i]);
            // The test comes before the unit is drawn and uses the same limit as sizeOfMessage.
            // With a wrap width of 199, a unit that would start beyond 183 goes to the next line.
            if (upX_ > w - 16) {
                upX_ = MessageBubble::kMargin;
                upY_ += MessageBubble::kLineHeight;
            }
            const std::string c = platform::text::fromUtf16(std::u16string(1, units[i]));
            // The range is half open: location 2 and length 3 colour units 2, 3 and 4.
            const bool highlighted = length_ != 0 && i >= location_ && i < location_ + length_;
            // The 5 extra points widen just the box a highlighted unit is drawn in. The pen still
            // advances by cw, so the highlight does not change where lines break.
            measurer.drawText(*ctx, c, highlighted ? link : plain,
                              {upX_, upY_, highlighted ? cw + 5 : cw, b.size.height});
            upX_ += cw;
        }
        return;
    }
    if (m->imageName.empty()) return;
    // The thumbnail is kept on the message, so later draws and other cells skip the file. If the
    // path, the read or the decoding gives nothing, image stays null, nothing is drawn and the
    // next draw tries again.
    if (!m->image) {
        auto path = platform::Files::pathInside(platform::Files::documentsDirectory(), m->imageName);
        auto bytes = path ? platform::Files::readFile(*path) : std::nullopt;
        auto photo = bytes ? platform::Image::imageWithData(*bytes) : nullptr;
        m->image = scaleImage(photo);
    }
    if (m->image) ctx->drawImage(*m->image, {upX_, upY_, m->image->size().width, m->image->size().height});
}
