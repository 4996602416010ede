#include "KRXAnimationPluginClass.h"

#include <QHash>

#include <mutex>

namespace {

struct KRXPluginClassTable {
    std::mutex lock;
    QHash<const Class*, const KRXAnimationPluginClass*> pluginClasses;
    QHash<const Class*, KRXAnimationPluginClass::BundleListing> listings;
};

// Filled while libraries and modules load, which may be before main; kept for the process.
KRXPluginClassTable& krxPluginClassTable()
{
    static KRXPluginClassTable* table = new KRXPluginClassTable;
    return *table;
}

} // namespace

const KRXAnimationPluginClass* KRXAnimationPluginClass::forClass(const Class& cls)
{
    KRXPluginClassTable& table = krxPluginClassTable();
    std::lock_guard guard(table.lock);
    return table.pluginClasses.value(&cls, nullptr);
}

void KRXAnimationPluginClass::registerPluginClass(const KRXAnimationPluginClass& pluginClass)
{
    KRXPluginClassTable& table = krxPluginClassTable();
    std::lock_guard guard(table.lock);
    table.pluginClasses.insert(&pluginClass.runtimeClass(), &pluginClass);
}

void KRXAnimationPluginClass::registerBundleListing(const Class& cls, BundleListing listing)
{
    KRXPluginClassTable& table = krxPluginClassTable();
    std::lock_guard guard(table.lock);
    table.listings.insert(&cls, listing);
}

KRXAnimationPluginClass::BundleListing KRXAnimationPluginClass::bundleListingForClass(const Class& cls)
{
    KRXPluginClassTable& table = krxPluginClassTable();
    std::lock_guard guard(table.lock);
    return table.listings.value(&cls, nullptr);
}
