/*
 * Keeps one shared object that hands each payment result to the callback set last.
 */
#include "app/shell/standins/AlipayController.h"

std::shared_ptr<AlipayController> AlipayController::instance() {
    static auto shared = std::make_shared<AlipayController>();
    return shared;
}

void AlipayController::handleResultDic(const platform::Value::Dictionary& result) {
    // The local copy lets the callback replace callback_ while it runs; with none set, the result
    // is dropped.
    if (auto callback = callback_) callback(result);
}
