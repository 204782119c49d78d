#include "app/callerid/LocalCallerUtil.h"

#include "app/callerid/BaseDB.h"
#include "app/foundation/UserDefaultsManager.h"
#include "platform/foundation/Files.h"

namespace {

// A database file that opens and holds both tables.
bool isReadable(const std::string& path) {
    if (!platform::Files::exists(path)) return false;
    NationalDB db(path);
    return db.connectDataBase() && db.isTableExists(db.tableName) && db.isTableExists(db.versionTableName);
}

std::string mainVersionOf(const std::string& path) {
    NationalDB db(path);
    if (!db.connectDataBase()) return "";
    return db.queryVersion("main_version").value_or("");
}

}  // namespace

std::string LocalCallerUtil::packagedVersionKey(const std::string& fileName) {
    return "CALLERID_PACKAGED_VERSION_" + fileName;
}

void LocalCallerUtil::copyDBIfNotExist() {
    for (const std::string& name : {getNameDBName(), getTagDBName()}) {
        const std::string packaged = platform::Files::pathForResource(name);
        if (packaged.empty()) continue;  // nothing packaged: nothing to put in place
        const std::string target = platform::Files::join(platform::Files::documentsDirectory(), name);
        const std::string packagedVersion = mainVersionOf(packaged);
        const std::string key = packagedVersionKey(name);
        const bool newPackage = UserDefaultsManager::stringForKey(key).value_or("") != packagedVersion;
        if (!newPackage && isReadable(target)) continue;
        if (platform::Files::copyFile(packaged, target))
            UserDefaultsManager::setObjectForKey(platform::Value(packagedVersion), key);
    }
}
