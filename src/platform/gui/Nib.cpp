#include "Nib.h"

#include "Bundle.h"
#include "Exception.h"
#include "Log.h"

#include <QHash>

#include <mutex>
#include <utility>

TV_DEFINE_CLASS(Nib, Object)

namespace {

// Interfaces by bundle folder and name. Kept for the process, like the bundles themselves.
struct NibRegistry {
    std::mutex mutex;
    QHash<QString, QHash<QString, Nib::Builder>> builders;
};

NibRegistry& nibRegistry()
{
    static auto* registry = new NibRegistry;
    return *registry;
}

QString nibBundleKey(const Bundle& bundle)
{
    return bundle.bundlePath();
}

} // namespace

Nib::Nib(const QString& name, Builder builder) : m_name(name), m_builder(std::move(builder))
{
}

void Nib::registerNib(const Bundle& bundle, const QString& name, Builder builder)
{
    NibRegistry& registry = nibRegistry();
    std::lock_guard lock(registry.mutex);
    registry.builders[nibBundleKey(bundle)].insert(name, std::move(builder));
}

void Nib::unregisterNib(const Bundle& bundle, const QString& name)
{
    NibRegistry& registry = nibRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.builders.find(nibBundleKey(bundle));
    if (it != registry.builders.end())
        it->remove(name);
}

bool Nib::bundleHasNib(const Bundle& bundle, const QString& name)
{
    NibRegistry& registry = nibRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.builders.constFind(nibBundleKey(bundle));
    return it != registry.builders.constEnd() && it->contains(name);
}

Ref<Nib> Nib::createWithNibNamed(const QString& name, const Bundle* bundle)
{
    Ref<Bundle> mainBundle;
    if (!bundle) {
        mainBundle = Bundle::main();
        bundle = mainBundle.get();
    }
    Builder builder;
    {
        NibRegistry& registry = nibRegistry();
        std::lock_guard lock(registry.mutex);
        auto it = registry.builders.constFind(nibBundleKey(*bundle));
        if (it == registry.builders.constEnd() || !it->contains(name))
            return nullptr;
        builder = it->value(name);
    }
    return Ref<Nib>::adopt(new Nib(name, std::move(builder)));
}

bool Nib::instantiateNibWithOwner(Object* owner, std::vector<Ref<Object>>* topLevelObjects) const
{
    std::vector<Ref<Object>> objects;
    try {
        objects = m_builder(owner);
    } catch (const Exception& exception) {
        logString(QStringLiteral("Could not load the interface \"%1\": %2").arg(m_name, exception.reason()));
        return false;
    }
    if (topLevelObjects)
        *topLevelObjects = std::move(objects);
    return true;
}
