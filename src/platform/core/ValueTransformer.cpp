#include "ValueTransformer.h"

#include <QHash>

#include <mutex>

TV_DEFINE_CLASS(ValueTransformer, Object)

namespace {

struct Registry {
    std::mutex lock;
    QHash<QString, Ref<ValueTransformer>> transformers;
};

Registry& registry()
{
    // Kept for the life of the process: bindings may ask for a transformer while others are torn down.
    static Registry* instance = new Registry;
    return *instance;
}

} // namespace

Ref<ValueTransformer> ValueTransformer::valueTransformerForName(const QString& name)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.transformers.value(name);
}

void ValueTransformer::setValueTransformer(Ref<ValueTransformer> transformer, const QString& name)
{
    Ref<ValueTransformer> previous;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        if (transformer)
            previous = std::exchange(r.transformers[name], std::move(transformer));
        else
            previous = r.transformers.take(name);
    }
    // The replaced transformer is released outside the lock.
}

Ref<Object> ValueTransformer::reverseTransformedValue(const Object*) const
{
    return nullptr;
}
