#pragma once
// Gives the gesture engine and the contact pages below these pages their makers: the editor
// for the dial pad's unrecognised stroke, and a contact's action picker. The launch calls
// install() once. Main thread.
class GesturePages {
public:
    static void install();
};
