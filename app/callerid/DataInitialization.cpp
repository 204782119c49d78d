#include "app/callerid/DataInitialization.h"

#include <atomic>

namespace {
std::atomic<bool> g_initialized{false};
}

bool DataInitialization::isDataInitialized() { return g_initialized.load(); }
void DataInitialization::setDataInitialized(bool done) { g_initialized.store(done); }
