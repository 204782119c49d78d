/*
 * Places a square middle view and a bottom strip once, from the frame given at creation, with
 * widths taken from the screen.
 */
#include "app/settings/ui/freecall/VoipTopSectionView.h"

#include <cmath>

#include "app/calling/ui/views/VoipTopSectionBottomView.h"
#include "app/calling/ui/views/VoipTopSectionMiddleView.h"
#include "app/uikit/ScreenMetrics.h"

std::shared_ptr<VoipTopSectionView> VoipTopSectionView::initWithFrameAndBgColor(const platform::Rect& frame,
                                                                                const platform::Color& color) {
    auto view = std::make_shared<VoipTopSectionView>(frame);
    view->setBackgroundColor(color);
    const double w = frame.size.width, h = frame.size.height, s = screenWidth();
    // On a 320-point screen this is floor(196.27) = 196, so a 320 by 236 frame puts the square at
    // x 62 and y 30, 10 points below centred.
    const double d = std::floor(s * 230 / 375);
    view->middleView_ = VoipTopSectionMiddleView::initWithFrame({(w - d) / 2, (h - d) / 2 + 10, d, d});
    const double stripWidth = s * 270 / 375;
    view->bottomView_ = VoipTopSectionBottomView::initWithFrameAndBgColor(
        {(w - stripWidth) / 2, h - 28 - s * 10 / 375, stripWidth, 28}, color);
    view->addSubview(view->middleView_);
    view->addSubview(view->bottomView_);
    return view;
}
