#pragma once
// The dial pad's fixture with the rows' client recorded: the pages the rows ask to open,
// and a call from a search row emptying the dial pad's input, as in the application.
// Header-only, for this folder's tests.
#include "app/dialer/PhonePadModel.h"
#include "app/dialer/tests/PhonePadFixture.h"
#include "app/dialer/ui/calllog/tests/PageOpenRecorder.h"

class DialerTest : public PhonePadTest {
protected:
    void SetUp() override {
        PhonePadTest::SetUp();
        rows_.dialInputCleared = [] { PhonePadModel::getSharedPhonePadModel()->setInputNumber(""); };
    }

    ShownPagesRecorder rows_;
};
