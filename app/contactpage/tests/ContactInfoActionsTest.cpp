/*
 * Checks the share texts, the favourite toggle and the note lookup of ContactInfoUtil against
 * people put into the fixture's address book. Results are read from return values, and for the
 * toggle also from the toasts it leaves on the window. The fixture class here adds just that
 * reading of toasts from the view tree.
 */
#include <gtest/gtest.h>

#include "app/contactpage/ContactInfoUtil.h"
#include "app/contactinfo/ui/screens/tests/ScreensFixture.h"
#include "app/contacts/Favorites.h"
#include "app/uikit/sheets/Toast.h"
#include "platform/ui/Label.h"

namespace {

class ContactInfoActionsTest : public ScreensTest {
protected:
    // The texts of the toasts on the first window, oldest first.
    std::vector<std::string> toasts() const {
        // Looks two levels deep: toasts directly on the window, then labels directly inside each
        // toast. Subview order supplies the order of age.
        std::vector<std::string> texts;
        for (const auto& view : window_->subviews())
            if (auto toast = std::dynamic_pointer_cast<ToastView>(view))
                for (const auto& inner : toast->subviews())
                    if (auto label = std::dynamic_pointer_cast<platform::Label>(inner)) texts.push_back(label->text());
        return texts;
    }
};

TEST_F(ContactInfoActionsTest, AContactIsSharedAsItsNumbersThenItsAddresses) {
    const int32_t full = addPerson([&](ab::Person& p) {
        p.setText(ab::kPersonFirstNameProperty, "Full");
        p.setMultiValue(ab::kPersonPhoneProperty, multi({{std::nullopt, platform::Value("1")},
                                                         {std::nullopt, platform::Value("")},
                                                         {std::nullopt, platform::Value("2")}}));
        p.setMultiValue(ab::kPersonEmailProperty, multi({{std::nullopt, platform::Value("a@b.cn")}}));
    });
    const int32_t empty = personWithPhones("Empty", {});
    // Each entry ends in its own newline, and the empty middle number leaves no blank line.
    EXPECT_EQ("1\n2\na@b.cn\n", ContactInfoUtil::shareNumberEmailsByPersonID(full));
    EXPECT_EQ("", ContactInfoUtil::shareNumberEmailsByPersonID(empty));
    EXPECT_EQ("", ContactInfoUtil::shareNameByPersonID(full));  // not in the cache
    EXPECT_EQ("Empty", ContactInfoUtil::shareNameByPersonID(empty));
}

TEST_F(ContactInfoActionsTest, TheFavouriteToggleToastsWhatTheStoreDid) {
    const int32_t id = personWithPhones("F", {});
    EXPECT_TRUE(ContactInfoUtil::favPersonByPeronId(id));
    // The second call removes the favourite and still returns true: the result says that the
    // toggle worked, not that the person is now a favourite.
    EXPECT_TRUE(ContactInfoUtil::favPersonByPeronId(id));
    // An invalid id returns false and adds no toast, so the list below holds two texts after three
    // calls.
    EXPECT_FALSE(ContactInfoUtil::favPersonByPeronId(-1));
    EXPECT_EQ((std::vector<std::string>{"Added to favorites", "Removed from favorites"}), toasts());
    EXPECT_FALSE(Favorites::isExistFavorite(id));
}

TEST_F(ContactInfoActionsTest, TheNoteIsReadOnlyForAPerson) {
    const int32_t id = addPerson([](ab::Person& p) { p.setText(ab::kPersonNoteProperty, "n"); });
    EXPECT_EQ("n", ContactInfoUtil::getNoteByPersonId(id));
    // Id 0 and a person without a note both give no value.
    EXPECT_FALSE(ContactInfoUtil::getNoteByPersonId(0));
    EXPECT_FALSE(ContactInfoUtil::getNoteByPersonId(personWithPhones("X", {})));
}

}  // namespace
