/*
 * Lets the user flip group marks for one person and writes only the differences, on the way out.
 * loadView notes the starting marks in initial_, toggleRow flips the marks in the rows and
 * redraws, and goBack compares the two by index. The rows have to be given before the view loads,
 * so that initial_ matches them entry for entry.
 */
#include "app/contactinfo/standins/GroupSelector.h"

#include "app/contacts/ContactGroupDBA.h"
#include "app/contacts/GroupDBA.h"
#include "app/contacts/GroupedContactsModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

void GroupSelector::loadView() {
    const auto screen = platform::Screen::mainScreen().bounds();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.size.width, screen.size.height});
    root->setBackgroundColor(platform::Color::whiteColor());
    setView(root);
    initial_.clear();
    // A null row gets an entry too (false), which keeps both lists on the same indices.
    for (const auto& row : rows_) initial_.push_back(row && row->in_this_group);
    reload();
}

// Rebuilds the whole page from the rows instead of updating one button. Subviews are taken from
// the back until none is left, because each removal shortens the list being read.
void GroupSelector::reload() {
    auto root = view();
    while (!root->subviews().empty()) root->subviews().back()->removeFromSuperview();
    const double width = root->frame().size.width;
    // Weak, as the buttons made below belong to this page's own view and would otherwise keep the
    // page alive.
    std::weak_ptr<GroupSelector> weak = std::static_pointer_cast<GroupSelector>(shared_from_this());
    auto back = std::make_shared<platform::Button>(platform::Rect{0, 20, 60, 44});
    back->setTitle("Back", platform::ControlState::Normal);
    back->setTitleColor(platform::Color::blackColor(), platform::ControlState::Normal);
    back->addAction(
        [weak](platform::Control&, const platform::Event*) {
            if (auto self = weak.lock()) self->goBack();
        },
        platform::ControlEvents::TouchUpInside);
    root->addSubview(back);
    auto title = std::make_shared<platform::Label>(platform::Rect{60, 20, width - 120, 44});
    title->setText("Groups");
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setFont(platform::Font::boldSystemFont(17));
    root->addSubview(title);
    double y = 64;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const auto& row = rows_[i];
        // A skipped row leaves no gap, as y moves only for drawn ones. The action therefore
        // captures the index in rows_, not the place on screen: if row 1 has no model, the second
        // button, at y = 108, flips row 2.
        if (!row || !row->group_data_model) continue;
        auto button = std::make_shared<platform::Button>(platform::Rect{0, y, width, 44});
        button->setTitle((row->in_this_group ? "✓ " : "   ") + row->group_data_model->groupName,
                         platform::ControlState::Normal);
        button->setTitleColor(platform::Color::blackColor(), platform::ControlState::Normal);
        button->addAction(
            [weak, i](platform::Control&, const platform::Event*) {
                if (auto self = weak.lock()) self->toggleRow(i);
            },
            platform::ControlEvents::TouchUpInside);
        root->addSubview(button);
        y += 44;
    }
}

// Before the view is loaded only the mark changes, since reload needs the root view; loadView then
// takes that mark as a starting one.
void GroupSelector::toggleRow(size_t index) {
    if (index >= rows_.size() || !rows_[index]) return;
    rows_[index]->in_this_group = !rows_[index]->in_this_group;
    if (isViewLoaded()) reload();
}

void GroupSelector::goBack() {
    auto& center = platform::NotificationCenter::defaultCenter();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const auto& row = rows_[i];
        if (!row || !row->group_data_model) continue;
        // A row without a noted mark counts as unmarked before. A row flipped twice is back at its
        // starting mark and is passed over below.
        const bool before = i < initial_.size() && initial_[i];
        if (before == row->in_this_group) continue;
        const int32_t groupID = row->group_data_model->groupID;
        if (row->in_this_group)
            GroupedContactsModel::addMembersById(personId_, groupID);
        else
            GroupedContactsModel::deleteMemberById(personId_, groupID);
        platform::Value::Dictionary info;
        // The last argument is 0 for a person added to the group and 1 for one removed. The post
        // comes after the membership call, so observers hear of it once that has been made.
        info[KEY_GROUP_ID] = platform::Value(std::shared_ptr<platform::Record>(
            NotiPersonGroupChangeData::initWithGroupContact(groupID, personId_, row->in_this_group ? 0 : 1)));
        center.post(N_PERSON_GROUP_CHANGE, nullptr, platform::Value(info));
    }
    // Taking the marks anew makes a second call find no difference, so no change is applied or
    // posted twice.
    initial_.clear();
    for (const auto& row : rows_) initial_.push_back(row && row->in_this_group);
    // The delegate is told even when nothing changed, after all the posts and before the page is
    // popped.
    if (auto d = delegate_.lock()) d->groupChanged();
    if (auto navigation = navigationController()) navigation->popViewController(true);
}
