/*
 * Builds a row's face picture together with its caller-type mark, and keeps the mark's own label
 * and image view so that hosts can fill them without going through the mark.
 */
#include "app/calllog/ui/FaceSticker.h"

#include "app/callerid/ui/CallerTypeSticker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

FaceSticker::FaceSticker(const platform::Rect& frame) : platform::View(frame) {
    setBackgroundColor(platform::Color::clearColor());
}

std::shared_ptr<FaceSticker> FaceSticker::initWithFrame(const platform::Rect& frame) {
    return std::make_shared<FaceSticker>(frame);
}

std::shared_ptr<FaceSticker> FaceSticker::initFaceStickerForCell(const platform::Rect& frame) {
    auto sticker = initWithFrame(frame);
    const double w = frame.size.width, h = frame.size.height;
    sticker->headImageView_ = std::make_shared<platform::ImageView>(platform::Rect{0, 0, w, h});
    sticker->headImageView_->setCornerRadius(w / 2);
    sticker->headImageView_->setClipsToBounds(true);
    sticker->headImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    // A 40 by 40 frame puts the mark at (5, 23, 32, 13).
    auto mark = CallerTypeSticker::initWithFrame({5, h - 17, w - 8, 13});
    sticker->typeLabel_ = mark->typeLabel();
    sticker->typeImageView_ = mark->typeImageView();
    // The picture goes in first, so that the mark is drawn on top of it.
    sticker->addSubview(sticker->headImageView_);
    sticker->addSubview(mark);
    return sticker;
}
