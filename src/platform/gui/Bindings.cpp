#include "Bindings.h"

#include "Exception.h"
#include "KeyValueCoding.h"
#include "KeyValueObserving.h"
#include "ValueTransformer.h"
#include "WeakRef.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace BindingInfoKey {
const QString ObservedObject = QStringLiteral("NSObservedObject");
const QString ObservedKeyPath = QStringLiteral("NSObservedKeyPath");
const QString Options = QStringLiteral("NSOptions");
} // namespace BindingInfoKey

namespace BindingOption {
const QString ValueTransformer = QStringLiteral("NSValueTransformer");
const QString ValueTransformerName = QStringLiteral("NSValueTransformerName");
} // namespace BindingOption

namespace {

// One binding: it observes the key path and sets what it finds on the receiver.
class BindingRecord final : public KeyValueObserver {
public:
    BindingRecord(Object* receiver, const QString& name, Object* observable, const QString& keyPath, Ref<Dictionary> options,
                  Ref<ValueTransformer> transformer)
        : receiver(receiver), name(name), observable(observable), observableAddress(observable), keyPath(keyPath),
          options(std::move(options)), transformer(std::move(transformer))
    {
    }

    void start()
    {
        addObserver(observableAddress, this, keyPath, 0);
        observing = true;
        apply();
    }
    void stop()
    {
        if (!observing)
            return;
        observing = false;
        // Registrations are found by address, so one on an object that went is removed as well.
        removeObserver(observableAddress, this, keyPath);
    }

    void observeValueForKeyPath(const QString&, Object*, const Dictionary&, void*) override { apply(); }

    void apply()
    {
        Ref<Object> target = receiver.lock();
        Ref<Object> source = observable.lock();
        if (!target || !source)
            return;
        Ref<Object> value = valueForKeyPath(source.get(), keyPath);
        if (transformer)
            value = transformer->transformedValue(value.get());
        setValueForKey(target.get(), std::move(value), name);
    }

    bool push(Ref<Object> value)
    {
        Ref<Object> source = observable.lock();
        if (!source)
            return false;
        if (transformer && transformer->allowsReverseTransformation())
            value = transformer->reverseTransformedValue(value.get());
        setValueForKeyPath(source.get(), std::move(value), keyPath);
        return true;
    }

    Ref<Dictionary> info() const
    {
        Ref<Object> source = observable.lock();
        if (!source)
            return nullptr;
        return Dictionary::make({{BindingInfoKey::ObservedObject, source},
                                 {BindingInfoKey::ObservedKeyPath, String::make(keyPath)},
                                 {BindingInfoKey::Options, options ? Ref<Object>(options) : Ref<Object>(Dictionary::make())}});
    }

    WeakRef<Object> receiver;
    QString name;
    WeakRef<Object> observable;
    Object* observableAddress;
    QString keyPath;
    Ref<Dictionary> options;
    Ref<ValueTransformer> transformer;
    bool observing = false;
};

using BindingList = std::vector<std::unique_ptr<BindingRecord>>;

std::unordered_map<const Object*, BindingList>& bindingTable()
{
    // Never destroyed, like the observing registry it registers with.
    static auto* table = new std::unordered_map<const Object*, BindingList>;
    return *table;
}

BindingRecord* bindingFind(const Object* receiver, const QString& name)
{
    auto found = bindingTable().find(receiver);
    if (found == bindingTable().end())
        return nullptr;
    for (const auto& record : found->second) {
        // A record left by a receiver that went, at an address now reused, is not this one's.
        if (record->name == name && record->receiver.lock().get() == receiver)
            return record.get();
    }
    return nullptr;
}

Ref<ValueTransformer> bindingTransformer(const Dictionary* options)
{
    if (!options)
        return nullptr;
    if (auto transformer = options->objectForKeyAs<ValueTransformer>(BindingOption::ValueTransformer))
        return transformer;
    const QString name = options->stringForKey(BindingOption::ValueTransformerName);
    if (name.isEmpty())
        return nullptr;
    Ref<ValueTransformer> named = ValueTransformer::valueTransformerForName(name);
    if (!named)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Cannot find value transformer with name %1").arg(name));
    return named;
}

} // namespace

void bind(Object* receiver, const QString& binding, Object* observable, const QString& keyPath, const Dictionary* options)
{
    if (!receiver || !observable)
        return;
    Ref<ValueTransformer> transformer = bindingTransformer(options);
    unbind(receiver, binding);
    Ref<Dictionary> kept = options ? objectCast<Dictionary>(options->copy()) : nullptr;
    auto record = std::make_unique<BindingRecord>(receiver, binding, observable, keyPath, std::move(kept), std::move(transformer));
    BindingRecord* started = record.get();
    BindingList& list = bindingTable()[receiver];
    // Records of a receiver that went at this address are dropped as a new one binds.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& r) { return !r->receiver.lock(); }), list.end());
    list.push_back(std::move(record));
    try {
        started->start();
    } catch (...) {
        unbind(receiver, binding);
        throw;
    }
}

void unbind(Object* receiver, const QString& binding)
{
    auto found = bindingTable().find(receiver);
    if (found == bindingTable().end())
        return;
    BindingList& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->name != binding)
            continue;
        std::unique_ptr<BindingRecord> record = std::move(*it);
        list.erase(it);
        if (list.empty())
            bindingTable().erase(found);
        record->stop();
        return;
    }
}

Ref<Dictionary> infoForBinding(const Object* receiver, const QString& binding)
{
    BindingRecord* record = bindingFind(receiver, binding);
    return record ? record->info() : nullptr;
}

QStringList bindingsOf(const Object* receiver)
{
    QStringList names;
    auto found = bindingTable().find(receiver);
    if (found == bindingTable().end())
        return names;
    for (const auto& record : found->second) {
        if (record->receiver.lock().get() == receiver)
            names << record->name;
    }
    return names;
}

bool setValueThroughBinding(Object* receiver, Ref<Object> value, const QString& binding)
{
    BindingRecord* record = bindingFind(receiver, binding);
    return record && record->push(std::move(value));
}
