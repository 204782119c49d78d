#pragma once
// The least of the call-history add-on that the database and the number layer need:
// the shared settings file advancedSetting.plist and the import from the system call
// history, which cannot be read here. A stand-in kept beside the database until the
// call history brings its own.
#include <string>

#include "platform/foundation/Value.h"

class AdvancedCalllog {
public:
    // Sets the value (which must not be null) under the key in the dictionary kept in
    // advancedSetting.plist in the documents folder, and writes the file back atomically
    // when it is writable or missing. Callers on different threads are serialised.
    static void addAdvancedSettingForKey(const platform::Value& value, const std::string& key);
    // Whether the system call history can be read: never here.
    static bool isAccessCallDB();
    // Copies new rows of the system call history into the calllog table; returns
    // whether rows were added. Nothing to copy here.
    static bool synCalllog();
    // The path of advancedSetting.plist.
    static std::string advancedSettingPath();
};
