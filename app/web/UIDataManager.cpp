/*
 * Keeps one process-wide manager, built by the first call to instance().
 */
#include "app/web/UIDataManager.h"

UIDataManager& UIDataManager::instance() {
    static UIDataManager manager;
    return manager;
}
