// The red-packet offer view: what it shows for each kind of offer and what its buttons run.
#include "BonusFixture.h"
#include "app/rewards/ui/bonus/PreShareView.h"
#include "platform/ui/Button.h"

namespace {

// The five arguments are the ones that decide what the view shows. The link, title, message and
// image used for sharing are the same throughout.
ShareData offer(std::string type, std::string quantity, std::string message, std::string shareQuantity,
                std::string hint) {
    return ShareData(std::move(type), std::move(quantity), std::move(message), std::move(shareQuantity),
                     std::move(hint), "msg", "https://x", "title", "img");
}

using PreShareViewTest = BonusTest;

TEST_F(PreShareViewTest, WhatEachOfferShows) {
    auto& parent = *nav_->topViewController()->view();
    // Only a share message: the special envelope, no received bonus, "发红包".
    auto view = PreShareView::showPreShareView(offer("", "", "分享给好友", "", ""), parent);
    // The view goes on top of the page's other views and takes the parent's full width.
    EXPECT_EQ(parent.subviews().back(), view);
    EXPECT_EQ(parent.bounds().size.width, view->frame().size.width);
    EXPECT_EQ("share_packet_bg_special@2x.png", view->envelopeName());
    EXPECT_TRUE(view->heading()->isHidden());
    EXPECT_TRUE(view->amountLabel()->isHidden());
    EXPECT_TRUE(view->kindLabel()->isHidden());
    EXPECT_TRUE(view->hintLabel()->isHidden());
    EXPECT_EQ("分享给好友", view->messageLabel()->text());
    // A message without a share quantity is plain text at 16 points; with a quantity it becomes
    // attributed text whose ordinary runs are 17 points.
    EXPECT_EQ(16, view->messageLabel()->font().pointSize());
    EXPECT_EQ("发红包", view->shareButton()->titleForState(platform::ControlState::Normal));
    view->removeFromSuperview();

    // A kind and a quantity; the first "%s" is the share quantity in 30-point gold.
    view = PreShareView::showPreShareView(offer("分钟", "20", "再发%s得%s", "10", "仅限今天"), parent);
    EXPECT_EQ("share_packet_bg_normal@2x.png", view->envelopeName());
    EXPECT_FALSE(view->heading()->isHidden());
    EXPECT_EQ("20", view->amountLabel()->text());
    EXPECT_EQ("分钟", view->kindLabel()->text());
    EXPECT_EQ("仅限今天", view->hintLabel()->text());
    const auto& message = view->messageLabel()->attributedText();
    ASSERT_TRUE(message);
    EXPECT_EQ("再发10得%s", message->string());
    // The runs are the text before the number, the number and the text after it: "再发", "10" and
    // "得%s".
    ASSERT_EQ(3u, message->runs.size());
    EXPECT_EQ(30, message->runs[1].font->pointSize());
    EXPECT_EQ(platform::Color::rgba(1, 213 / 255.0, 101 / 255.0), message->runs[1].color);
    EXPECT_EQ(17, message->runs[0].font->pointSize());
    view->removeFromSuperview();

    // A kind without a quantity: the kind in the large label; no message: "知道了".
    view = PreShareView::showPreShareView(offer("流量", "", "", "", ""), parent);
    // With no number to show, the kind moves up into the amount label, and its own label is hidden
    // so that it does not appear twice.
    EXPECT_EQ("流量", view->amountLabel()->text());
    EXPECT_TRUE(view->kindLabel()->isHidden());
    EXPECT_TRUE(view->messageLabel()->isHidden());
    EXPECT_EQ("知道了", view->shareButton()->titleForState(platform::ControlState::Normal));
    view->removeFromSuperview();
}

TEST_F(PreShareViewTest, EachButtonRemovesTheViewThenRunsOnlyItsCallback) {
    auto& parent = *nav_->topViewController()->view();
    std::vector<std::string> ran;
    for (bool share : {true, false}) {
        auto view = PreShareView::showPreShareView(offer("", "", "m", "", ""), parent);
        // The block is stored in the view, so capturing the view strongly would make it own itself
        // and never be freed. The weak pointer also lets the block tell whether the view is still
        // on screen when it runs.
        std::weak_ptr<PreShareView> weak = view;
        view->setShareBlock(
            [&, weak] { ran.push_back(weak.lock() && weak.lock()->superview() ? "share on screen" : "share"); });
        view->setCancelBlock([&] { ran.push_back("cancel"); });
        (share ? view->shareButton() : view->closeButton())
            ->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
        EXPECT_EQ(nullptr, view->superview());
    }
    // Two taps give exactly two entries, so neither button ran the other's callback. Plain "share"
    // instead of "share on screen" shows that the view was removed before its block ran.
    EXPECT_EQ((std::vector<std::string>{"share", "cancel"}), ran);
    // Unset callbacks are fine.
    auto view = PreShareView::showPreShareView(offer("", "", "", "", ""), parent);
    view->onCloseClicked();
    EXPECT_EQ(nullptr, view->superview());
}

}  // namespace
