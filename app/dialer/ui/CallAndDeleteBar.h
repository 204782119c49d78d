/*
 * Declares a view that stands between the delete key and the outside: it implements the same key
 * protocol that it expects of its delegate, so a delete request passes through both with the same
 * call.
 */
#pragma once
// The 50-point strip under the dial pad: the show-keypad button, the call key and the
// delete key. Shown while the dial input is not empty. Main thread only.
#include <memory>

#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "platform/ui/View.h"

class CallKey;
class DeleteKey;
class ImageViewUtility;
namespace platform {
class Button;
}

class CallAndDeleteBar : public platform::View, public PhonePadKeyProtocol {
public:
    static constexpr double kHeight = 50;

    explicit CallAndDeleteBar(const platform::Rect& frame);
    ~CallAndDeleteBar() override;
    std::string className() const override { return "CallAndDeleteBar"; }

    static std::shared_ptr<CallAndDeleteBar> initCallAndDeleteBarWithFrame(const platform::Rect& frame);

    // Gives null when no delegate was set or it has since been destroyed, so callers test the
    // result before use.
    std::shared_ptr<PhonePadKeyProtocol> m_delegate() const { return delegate_.lock(); }
    void setM_delegate(std::weak_ptr<PhonePadKeyProtocol> d) { delegate_ = std::move(d); }

    void deleteInputNumer() override;
    void deleteAllInputNumber() override;
    void touchOnKeyPad();
    void doWhenInputEmpty() { setHidden(true); }
    void doWhenInput() { setHidden(false); }

    // The three key getters return null until build() has run, which the static init function
    // takes care of.
    const std::shared_ptr<CallKey>& key_call() const { return keyCall_; }
    const std::shared_ptr<DeleteKey>& key_del() const { return keyDel_; }
    const std::shared_ptr<platform::Button>& key_pad() const { return keyPad_; }

private:
    void build();

    // Held weakly, so the bar doesn't prolong its delegate's life.
    std::weak_ptr<PhonePadKeyProtocol> delegate_;
    std::shared_ptr<ImageViewUtility> background_;
    std::shared_ptr<CallKey> keyCall_;
    std::shared_ptr<DeleteKey> keyDel_;
    std::shared_ptr<platform::Button> keyPad_;
};
