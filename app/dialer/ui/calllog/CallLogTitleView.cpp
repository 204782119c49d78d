/*
 * Builds the "Recent calls" heading as a transparent view holding one centred label. The page's
 * factory works out the frame and hands it to the general factory, which creates the label; the
 * page's flag is stored on the finished view.
 */
#include "app/dialer/ui/calllog/CallLogTitleView.h"

#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

// Style bindings are held weakly by the skin handlers: they lapse with the view.

std::shared_ptr<CallLogTitleView> CallLogTitleView::createCallLogTitle(bool isJBCallog) {
    // The margins are split evenly: on a 320-point screen x is (320 - 172) / 2 = 74.
    auto view = initWithFrameWithTitle({(screenWidth() - kWidth) / 2, headerBarTopOffset(), kWidth, kHeight},
                                       platform::L("Recent calls"));
    view->setIsJBCallog(isJBCallog);
    return view;
}

std::shared_ptr<CallLogTitleView> CallLogTitleView::initWithFrameWithTitle(const platform::Rect& frame,
                                                                           const std::string&) {
    auto view = std::make_shared<CallLogTitleView>(frame);
    view->setBackgroundColor(platform::Color::clearColor());
    // The label is sized from the class constants, not from `frame`.
    auto label = std::make_shared<platform::Label>(platform::Rect{0, 0, kWidth, kHeight});
    SkinHandler::setSkinStyleForViewWithHost("defaultUILabel_style", *label, view);
    label->setFont(platform::Font::systemFont(17));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setText(platform::L("Recent calls"));
    view->addSubview(label);
    view->titleLabel_ = label;
    return view;
}

// Nothing is repainted here: the label got its own style binding when it was built.
bool CallLogTitleView::selfSkinChange(const std::string&) { return true; }
