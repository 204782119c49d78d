#pragma once
// Stand-in until app/notifications: the reminder and roaming views with their pictures.
// A view that a notification shows over the screen, least form: the screen dimmed, a
// white card with the view's name and a close button; a tap anywhere closes it.
#include <string>

#include "platform/ui/View.h"

class StandInCard : public platform::View {
public:
    StandInCard(std::string name, const std::string& text, const platform::Rect& frame);
    std::string className() const override { return name_; }
    void close();
    void didMoveToSuperview() override;

private:
    std::string name_;
    std::string text_;
    bool built_ = false;
};
