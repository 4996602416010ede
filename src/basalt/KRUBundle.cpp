#include "KRUBundle.h"

#include "KRUNotSubclassed.h"

#include "Bundle.h"

#include <atomic>

namespace {

// The caches are written without a lock: concurrent first calls find the same bundle, and bundles
// live for the process, so keeping a plain pointer is safe.
std::atomic<Bundle*> libraryBundle{nullptr};
std::atomic<Bundle*> mainBundle{nullptr};

} // namespace

Bundle* GetKRUBundle()
{
    Bundle* bundle = libraryBundle.load(std::memory_order_acquire);
    if (!bundle) {
        bundle = Bundle::forClass(KRUNotSubclassed::staticClass()).get();
        libraryBundle.store(bundle, std::memory_order_release);
    }
    return bundle;
}

Bundle* GetMainBundle()
{
    Bundle* bundle = mainBundle.load(std::memory_order_acquire);
    if (!bundle) {
        bundle = Bundle::main().get();
        mainBundle.store(bundle, std::memory_order_release);
    }
    return bundle;
}
