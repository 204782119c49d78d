#pragma once
// A search field on a bar: a background picture, a border line along the bottom, the text
// field and, when shown, a Cancel button. The field, background and border are open to
// callers (the skinned search bar restyles them). Typing reaches the delegate as text
// changes; the return key is the search button.
#include <memory>
#include <string>

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class ImageView;
class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual void searchBarTextDidChange(SearchBar&, const std::string& text) { (void)text; }
    virtual bool searchBarShouldChangeTextInRange(SearchBar&, text::Range, const std::string&) { return true; }
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBar : public View, public TextFieldDelegate {
public:
    static constexpr double kHeight = 44;
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;
    std::string className() const override { return "SearchBar"; }

    std::string text() const { return field_->text(); }
    void setText(const std::string& t);
    std::string placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const std::string& p) { field_->setPlaceholder(p); }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool s, bool animated = false);

    const std::shared_ptr<TextField>& textField() const { return field_; }
    const std::shared_ptr<ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<View>& borderView() const { return border_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> d) { delegate_ = std::move(d); }

    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }

    void layoutSubviews() override;
    void didMoveToSuperview() override { attachParts(); }

    // The field's delegate.
    bool textFieldShouldBeginEditing(TextField&) override;
    void textFieldDidBeginEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    bool textFieldShouldChangeCharactersInRange(TextField&, text::Range, const std::string&) override;
    bool textFieldShouldReturn(TextField&) override;

private:
    void attachParts();
    std::shared_ptr<TextField> field_;
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<View> border_;
    std::shared_ptr<Button> cancel_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    bool showsCancel_ = false, attached_ = false;
};

}  // namespace platform
