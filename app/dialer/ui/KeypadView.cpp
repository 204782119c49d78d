/*
 * Builds a pad in two stages: first the layers, nested so that the background holds the gesture
 * view and this holds the press view, then the keys as subviews of the press view. Each key gets
 * links to the delegate, the gesture view and the press view, and each layer and key is registered
 * for skins with the pad as host. The layers must come first, because the key builders fetch them
 * through the weak references that buildLayers sets.
 */
#include "app/dialer/ui/KeypadView.h"

#include "app/dialer/ui/NumberKey.h"
#include "app/dialer/ui/PhonePadKeyProtocol.h"
#include "app/dialer/ui/PhonePadPressView.h"
#include "app/dialer/ui/SpecialKey.h"
#include "app/dialer/PhonePadModel.h"
#include "app/gesture/ui/pad/PhonePadGestureView.h"
#include "app/uikit/controls/ImageViewUtility.h"
#include "app/uikit/ScreenMetrics.h"
#include "app/uikit/skin/SkinHandler.h"
#include "app/uikit/skin/WithSkin.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

// Layers and keys were registered with this pad as their skin host, so the registrations are
// dropped along with it.
KeypadView::~KeypadView() { SkinHandler::removeRecursively(this); }

std::shared_ptr<KeypadView> KeypadView::initWithFrameAndKeyPadTypeAndDelegate(
    const platform::Rect& frame, int type, std::weak_ptr<PhonePadKeyProtocol> delegate) {
    auto pad = std::make_shared<KeypadView>(frame);
    // Set before building, because the builders copy it into the gesture view and the keys; a
    // later setDelegate changes the pad's own reference and not theirs.
    pad->delegate_ = std::move(delegate);
    if (type == T9)
        pad->buildT9();
    else if (type == Qwerty)
        pad->buildQwerty();
    return pad;
}

void KeypadView::buildLayers(const char* backgroundStyle, bool t9) {
    const platform::Rect whole{0, 0, frame().size.width, frame().size.height};
    auto background = ImageViewUtility::initImageViewUtilityWithFrameWityStyle(whole, backgroundStyle);
    addSubview(background);
    WithSkin::setSkinStyleWithHostForStyle(*background, this, "DRAW_RECT_STYLE");

    auto gesture = std::make_shared<PhonePadGestureView>(whole);
    gesture->setDelegate(delegate_);
    background->addSubview(gesture);
    WithSkin::setSkinStyleWithHostForStyle(*gesture, this, "gesturePad_style");
    gestureView_ = gesture;

    auto press = std::make_shared<PhonePadPressView>(whole);
    press->setGestureDelegate(gesture);
    press->isT9 = t9;
    gesture->addSubview(press);
    WithSkin::setSkinStyleWithHostForStyle(*press, this, "pressPad_style");
    pressView_ = press;
}

namespace {

void wire(SuperKey& key, const std::weak_ptr<PhonePadKeyProtocol>& delegate,
          const std::shared_ptr<PhonePadGestureView>& gesture, const std::shared_ptr<PhonePadPressView>& press) {
    key.setGestureDelegate(gesture);
    key.setDelegate(delegate);
    key.setPressDelegate(press);
}

}  // namespace

void KeypadView::buildT9() {
    buildLayers("KeyPadBgViewT9_style", true);
    auto file = platform::PropertyList::readFile(platform::Files::pathForResource("NumberKeys.plist"));
    // Without a readable dictionary the pad keeps its layers but has no keys.
    if (!file || !file->isDictionary()) return;
    auto gesture = gestureView();
    auto press = pressView();
    // The order of the entries does not matter: a key's place comes from its number.
    for (const auto& [name, entry] : file->dictionaryValue()) {
        (void)name;
        if (!entry.isDictionary()) continue;
        auto key = NumberKey::initPhonePadKeyWithDictionary(entry.dictionaryValue());
        if (!key) continue;
        wire(*key, delegate_, gesture, press);
        press->addSubview(key);
        WithSkin::setSkinStyleWithHostForStyle(*key, this, key->keyStyle);
    }
}

void KeypadView::buildQwerty() {
    buildLayers("KeyPadBgViewQwerty_style", false);
    static const char* const kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Q", "W", "E",
                                        "R", "T", "Y", "U", "I", "O", "P", "A", "S", "D", "F", "G", "H",
                                        "J", "K", "L", "*", "Z", "X", "C", "V", "B", "N", "M", "#"};
    const double W = screenWidth(), H = dialPadHeight();
    const double c = W / 10, r = H / 4;
    auto gesture = gestureView();
    auto press = pressView();
    for (int i = 0; i < 38; ++i) {
        platform::Rect f;
        double topAdjust = 0;
        if (i <= 9)
            f = {i * c, 5, c, r}, topAdjust = 15;
        else if (i <= 19)
            f = {(i - 10) * c, r + 5, c, r}, topAdjust = 5;
        else if (i <= 28)
            f = {W / 20 + (i - 20) * c, 2 * r + 5, c, r}, topAdjust = -5;
        else
            f = {W / 20 + (i - 29) * c, 3 * r + 5, c, r}, topAdjust = -15;
        // The nine-key row starts half a cell in, and its end keys stretch over most of the gap.
        // With W = 320 a cell is 32 wide: key 20 runs from 1 to 48 and key 28 from 272 to 319.
        if (i == 20) f.origin.x -= 15, f.size.width += 15;
        if (i == 28) f.size.width += 15;
        // The last row's end keys are one and a half cells wide and reach the edges: with W = 320,
        // key 29 covers 0 to 48, where key 30 begins, and key 37 covers 272 to 320.
        if (i == 29) f.origin.x = 0, f.size.width = 3 * W / 20;
        if (i == 37) f.size.width = 3 * W / 20;
        // The tone table counts (i mod 9) + 1, so the "0" key sounds like "1"; kept as the
        // pad has always sounded.
        auto key = SpecialKey::initSpecialKeyWithFameAndKeyStringAndKeyToneNumberAndKeyStyle(f, kKeys[i], i % 9 + 1,
                                                                                             "qwertyNormalKey_style");
        key->topAdjust = topAdjust;
        wire(*key, delegate_, gesture, press);
        key->setHidden(false);
        press->addSubview(key);
        WithSkin::setSkinStyleWithHostForStyle(*key, this, key->keyStyle);
    }
}
