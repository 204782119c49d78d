#pragma once
// The dial-pad fixture with a window on the screen, the default skin, the package's keypad
// file written by the generator, and a key owner that records what the keys send.
#include <memory>
#include <string>
#include <vector>

#include "app/dialer/ui/KeypadView.h"
#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "app/dialer/ui/SuperKey.h"
#include "app/dialer/ui/tests/DialerFixture.h"
#include "app/uikit/skin/ZVDialerResourceManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tools/numberkeys/NumberKeysWriter.h"

// Records every key action as a word: "5", "keyboard:1", "paste", "delete", "deleteAll".
class RecordingOwner : public PhonePadKeyProtocol {
public:
    void clickPhonePadKey(const std::string& text) override { sent.push_back(text); }
    void deleteInputNumer() override { sent.push_back("delete"); }
    void deleteAllInputNumber() override { sent.push_back("deleteAll"); }
    void clickKeyBoardChanged(int keyboard) override { sent.push_back("keyboard:" + std::to_string(keyboard)); }
    void clickPaste() override { sent.push_back("paste"); }
    std::vector<std::string> sent;
};

class PadTest : public DialerTest {
protected:
    void SetUp() override {
        DialerTest::SetUp();
        ZVDialerResourceManager::resetSharedManager();
        writeKeypadFile(false);
        window_ = std::make_shared<platform::Window>(platform::Screen::mainScreen().bounds());
        window_->makeKeyAndVisible();
        owner_ = std::make_shared<RecordingOwner>();
    }
    void TearDown() override {
        if (auto f = platform::Responder::currentFirstResponder()) f->resignFirstResponder();
        window_.reset();
        owner_.reset();
        ZVDialerResourceManager::resetSharedManager();
        DialerTest::TearDown();
    }
    // The generator's keypad file; `reversed` files the entries under names that sort in
    // the opposite order.
    void writeKeypadFile(bool reversed) {
        auto file = numberkeys::keypadFile(numberkeys::keys());
        platform::Value::Dictionary renamed;
        int i = 0;
        for (const auto& [name, entry] : file.dictionaryValue())
            renamed[(reversed ? std::string(1, static_cast<char>('z' - i))
                              : std::string(1, static_cast<char>('a' + i))) +
                    name] = entry,
                    ++i;
        ASSERT_TRUE(platform::PropertyList::writeFile(packageDir_ + "/NumberKeys.plist", platform::Value(renamed)));
    }
    // A pad of the type under the window, at the bottom of the screen.
    std::shared_ptr<KeypadView> addPad(int type) {
        const auto screen = platform::Screen::mainScreen().bounds().size;
        auto pad = KeypadView::initWithFrameAndKeyPadTypeAndDelegate({0, screen.height - 280, screen.width, 230}, type,
                                                                     owner_);
        window_->addSubview(pad);
        return pad;
    }
    static std::vector<std::shared_ptr<SuperKey>> keysOf(const std::shared_ptr<platform::View>& root) {
        std::vector<std::shared_ptr<SuperKey>> out;
        for (const auto& v : root->subviews()) {
            if (auto k = std::dynamic_pointer_cast<SuperKey>(v)) out.push_back(k);
            for (auto& k : keysOf(v)) out.push_back(k);
        }
        return out;
    }
    static std::shared_ptr<SuperKey> key(const std::shared_ptr<platform::View>& root, const std::string& text) {
        for (auto& k : keysOf(root))
            if (k->str_number == text) return k;
        return nullptr;
    }
    static platform::Point centre(const platform::View& v) {
        return v.convertPointToView(v.bounds().center(), nullptr);
    }
    static void hold(double seconds) { platform::EventInjector::advanceClock(seconds); }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<RecordingOwner> owner_;
};
