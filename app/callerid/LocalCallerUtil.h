#pragma once
// Names of the offline caller-id files, and the placing of the packaged copies.
#include <string>

class LocalCallerUtil {
public:
    static std::string getNameDBName() { return "1000.db"; }
    static std::string getTagDBName() { return "1100.db"; }
    static std::string getNameUpDBName() { return "1000_up.db"; }
    static std::string getCheckFileName() { return "packagelist"; }

    // Puts the packaged "1000.db" and "1100.db" into the documents folder when the file
    // there is missing or unreadable, or when the package brings a version other than
    // the one it last put in place. A downloaded file is kept otherwise.
    static void copyDBIfNotExist();
    // The user-defaults key under which the packaged version last put in place is kept.
    static std::string packagedVersionKey(const std::string& fileName);
};
