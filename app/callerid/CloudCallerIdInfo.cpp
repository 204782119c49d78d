/*
 * Converts a CloudBlackItem to and from a dictionary. Decoding is lenient: anything but a
 * dictionary gives the default item, and a phone that is not text stays empty.
 */
#include "app/callerid/CloudCallerIdInfo.h"

platform::Value CloudBlackItem::encodeWithCoder() const {
    return platform::Value::Dictionary{{"phone", platform::Value(phone)}, {"isContact", platform::Value(isContact)}};
}

CloudBlackItem CloudBlackItem::initWithCoder(const platform::Value& coded) {
    CloudBlackItem item;
    if (!coded.isDictionary()) return item;
    const platform::Value& phone = coded["phone"];
    if (phone.isString()) item.phone = phone.stringValue();
    item.isContact = coded["isContact"].boolValue();
    return item;
}
