#include "KeyValueObserving.h"

#include "Exception.h"
#include "KeyValueCoding.h"
#include "Null.h"
#include "Number.h"
#include "WeakRef.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace KeyValueChangeKey {
const QString Kind = QStringLiteral("kind");
const QString New = QStringLiteral("new");
const QString Old = QStringLiteral("old");
const QString Indexes = QStringLiteral("indexes");
const QString NotificationIsPrior = QStringLiteral("notificationIsPrior");
} // namespace KeyValueChangeKey

namespace {

// Dependencies deeper than this are a cycle ("a" depends on "b", "b" on "a"), not a design.
constexpr int kvoDependencyDepthLimit = 8;

class KvoWatch;

// What a watch tells about the value it watches: before and after it changes.
class KvoSink {
public:
    virtual void linkWillChange(KvoWatch* from) = 0;
    virtual void linkDidChange(KvoWatch* from) = 0;

protected:
    ~KvoSink() = default;
};

struct KvoObservation;

struct KvoState {
    // Every watch of a link, by the object whose key it watches.
    std::unordered_map<const Object*, std::vector<KvoWatch*>> watches;
    std::vector<std::unique_ptr<KvoObservation>> observations;
    // Observations removed while notices are being delivered; they go when the delivery ends, so
    // that no frame on the stack loses its object.
    std::vector<std::unique_ptr<KvoObservation>> removed;
    // Watches replaced while notices are being delivered, kept for the same reason.
    std::vector<std::unique_ptr<KvoWatch>> retiredWatches;
    int deliveryDepth = 0;
    std::unordered_map<const Class*, QHash<QString, QStringList>> affecting;
};

KvoState& kvoState();

// Watches one key path of one object: its first key directly, the key paths that key depends on,
// and the rest of the path on whatever the first key answers now.
class KvoWatch final : public KvoSink {
public:
    KvoWatch(Object* object, const QString& keyPath, KvoSink* parent, int depth)
        : m_object(object), m_address(object), m_parent(parent), m_depth(depth)
    {
        const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
        m_key = dot < 0 ? keyPath : keyPath.left(dot);
        m_rest = dot < 0 ? QString() : keyPath.mid(dot + 1);
        if (!object)
            return;
        if (depth < kvoDependencyDepthLimit) {
            for (const QString& path : keyPathsForValuesAffectingValueForKey(object->objectClass(), m_key))
                m_dependents.push_back(std::make_unique<KvoWatch>(object, path, this, depth + 1));
        }
        rebuildInner();
        kvoState().watches[m_address].push_back(this);
        m_registered = true;
    }
    ~KvoWatch() { unregister(); }

    const QString& key() const { return m_key; }
    bool watches(const Object* object) const { return m_registered && m_object.lock().get() == object; }

    void keyWillChange() { m_parent->linkWillChange(this); }
    void keyDidChange()
    {
        rebuildInner();
        m_parent->linkDidChange(this);
    }
    void linkWillChange(KvoWatch*) override { m_parent->linkWillChange(this); }
    void linkDidChange(KvoWatch* from) override
    {
        // A change inside the rest of the path leaves the first key's object as it is; a change of
        // a key it depends on may have replaced it.
        if (from != m_inner.get())
            rebuildInner();
        m_parent->linkDidChange(this);
    }

    /// Stops hearing anything, keeping the objects (they may be on the stack).
    void unregister()
    {
        for (auto& dependent : m_dependents)
            dependent->unregister();
        if (m_inner)
            m_inner->unregister();
        if (!m_registered)
            return;
        m_registered = false;
        auto& table = kvoState().watches;
        auto found = table.find(m_address);
        if (found == table.end())
            return;
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (list.empty())
            table.erase(found);
    }

private:
    void rebuildInner()
    {
        if (m_rest.isEmpty())
            return;
        Ref<Object> object = m_object.lock();
        Ref<Object> next = object ? valueForKey(object.get(), m_key) : nullptr;
        if (m_inner && m_inner->watchesObject(next.get()))
            return;
        std::unique_ptr<KvoWatch> old = std::move(m_inner);
        if (old)
            old->unregister();
        m_inner = next ? std::make_unique<KvoWatch>(next.get(), m_rest, this, m_depth) : nullptr;
        if (old && kvoState().deliveryDepth > 0)
            kvoState().retiredWatches.push_back(std::move(old));
    }
    bool watchesObject(const Object* object) const { return m_address == object && m_object.lock().get() == object; }

    WeakRef<Object> m_object;
    const Object* m_address;
    QString m_key;
    QString m_rest;
    KvoSink* m_parent;
    int m_depth;
    bool m_registered = false;
    std::vector<std::unique_ptr<KvoWatch>> m_dependents;
    std::unique_ptr<KvoWatch> m_inner;
};

// One registration of an observer: the watch of its key path and the notices it makes.
struct KvoObservation final : KvoSink {
    KvoObservation(Object* observed, KeyValueObserver* observer, const QString& keyPath, unsigned options, void* context)
        : observed(observed), address(observed), observer(observer), keyPath(keyPath), options(options), context(context)
    {
    }

    void start() { watch = std::make_unique<KvoWatch>(observed.lock().get(), keyPath, this, 0); }

    void linkWillChange(KvoWatch*) override
    {
        if (removed || pending++ > 0)
            return;
        oldValue = (options & KeyValueObservingOption::Old) ? currentValue() : nullptr;
        if (options & KeyValueObservingOption::Prior) {
            std::vector<KeyValue> entries{{KeyValueChangeKey::Kind, Number::fromUnsignedInt(unsigned(KeyValueChange::Setting))},
                                          {KeyValueChangeKey::NotificationIsPrior, Number::fromBool(true)}};
            if (options & KeyValueObservingOption::Old)
                entries.emplace_back(KeyValueChangeKey::Old, orNull(oldValue));
            deliver(Dictionary::make(entries));
        }
    }
    void linkDidChange(KvoWatch*) override
    {
        if (removed)
            return;
        // A did without a will still reports the change, without an old value it never saw.
        if (pending > 0 && --pending > 0)
            return;
        std::vector<KeyValue> entries{{KeyValueChangeKey::Kind, Number::fromUnsignedInt(unsigned(KeyValueChange::Setting))}};
        if (options & KeyValueObservingOption::New)
            entries.emplace_back(KeyValueChangeKey::New, orNull(currentValue()));
        if (options & KeyValueObservingOption::Old)
            entries.emplace_back(KeyValueChangeKey::Old, orNull(oldValue));
        oldValue = nullptr;
        deliver(Dictionary::make(entries));
    }
    void sendInitial()
    {
        std::vector<KeyValue> entries{{KeyValueChangeKey::Kind, Number::fromUnsignedInt(unsigned(KeyValueChange::Setting))}};
        if (options & KeyValueObservingOption::New)
            entries.emplace_back(KeyValueChangeKey::New, orNull(currentValue()));
        deliver(Dictionary::make(entries));
    }

    Ref<Object> currentValue() const
    {
        Ref<Object> object = observed.lock();
        return object ? valueForKeyPath(object.get(), keyPath) : nullptr;
    }
    static Ref<Object> orNull(Ref<Object> value) { return value ? std::move(value) : Ref<Object>(Null::ref()); }
    void deliver(const Ref<Dictionary>& change)
    {
        Ref<Object> object = observed.lock();
        if (!object)
            return;
        // The observer may remove this registration while it listens; nothing here is touched after.
        observer->observeValueForKeyPath(keyPath, object.get(), *change, context);
    }

    WeakRef<Object> observed;
    const Object* address;
    KeyValueObserver* observer;
    QString keyPath;
    unsigned options;
    void* context;
    std::unique_ptr<KvoWatch> watch;
    Ref<Object> oldValue;
    int pending = 0;
    bool removed = false;
};

KvoState& kvoState()
{
    // Never destroyed: objects that go while the process ends may still remove observers.
    static KvoState* state = new KvoState;
    return *state;
}

// Counts deliveries in progress, and drops removed registrations when the last one ends.
class KvoDeliveryScope {
public:
    KvoDeliveryScope() { ++kvoState().deliveryDepth; }
    ~KvoDeliveryScope()
    {
        KvoState& state = kvoState();
        if (--state.deliveryDepth == 0) {
            state.removed.clear();
            state.retiredWatches.clear();
        }
    }
    KvoDeliveryScope(const KvoDeliveryScope&) = delete;
    KvoDeliveryScope& operator=(const KvoDeliveryScope&) = delete;
};

template <class Step>
void kvoAnnounce(Object* object, const QString& key, Step step)
{
    if (!object)
        return;
    KvoState& state = kvoState();
    auto found = state.watches.find(object);
    if (found == state.watches.end())
        return;
    std::vector<KvoWatch*> hearing;
    for (KvoWatch* watch : found->second) {
        if (watch->key() == key)
            hearing.push_back(watch);
    }
    if (hearing.empty())
        return;
    KvoDeliveryScope scope;
    for (KvoWatch* watch : hearing) {
        // An earlier notice may have moved or removed this watch.
        auto current = state.watches.find(object);
        if (current == state.watches.end())
            return;
        if (std::find(current->second.begin(), current->second.end(), watch) == current->second.end())
            continue;
        if (watch->watches(object))
            step(*watch);
    }
}

void kvoRemove(Object* observed, KeyValueObserver* observer, const QString& keyPath, bool matchContext, void* context)
{
    KvoState& state = kvoState();
    auto& list = state.observations;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        KvoObservation& observation = **it;
        if (observation.address != observed || observation.observer != observer || observation.keyPath != keyPath)
            continue;
        if (matchContext && observation.context != context)
            continue;
        std::unique_ptr<KvoObservation> taken = std::move(*it);
        list.erase(std::next(it).base());
        taken->removed = true;
        if (taken->watch)
            taken->watch->unregister();
        if (state.deliveryDepth > 0)
            state.removed.push_back(std::move(taken));
        return;
    }
    raiseException(ExceptionName::Range, QStringLiteral("Cannot remove an observer <%1 %2> for the key path \"%3\" from <%4 %5> "
                                                        "because it is not registered as an observer.")
                                             .arg(QStringLiteral("KeyValueObserver"),
                                                  QStringLiteral("0x") + QString::number(quintptr(observer), 16), keyPath,
                                                  observed ? observed->className() : QStringLiteral("nil"),
                                                  QStringLiteral("0x") + QString::number(quintptr(observed), 16)));
}

} // namespace

void addObserver(Object* observed, KeyValueObserver* observer, const QString& keyPath, unsigned options, void* context)
{
    if (!observed || !observer)
        return;
    auto observation = std::make_unique<KvoObservation>(observed, observer, keyPath, options, context);
    observation->start();
    KvoObservation* added = observation.get();
    kvoState().observations.push_back(std::move(observation));
    if (options & KeyValueObservingOption::Initial) {
        KvoDeliveryScope scope;
        added->sendInitial();
    }
}

void removeObserver(Object* observed, KeyValueObserver* observer, const QString& keyPath)
{
    kvoRemove(observed, observer, keyPath, false, nullptr);
}

void removeObserver(Object* observed, KeyValueObserver* observer, const QString& keyPath, void* context)
{
    kvoRemove(observed, observer, keyPath, true, context);
}

bool hasKeyValueObservers(const Object* observed)
{
    const auto& list = kvoState().observations;
    return std::any_of(list.begin(), list.end(), [observed](const auto& observation) { return observation->address == observed; });
}

void willChangeValueForKey(Object* object, const QString& key)
{
    kvoAnnounce(object, key, [](KvoWatch& watch) { watch.keyWillChange(); });
}

void didChangeValueForKey(Object* object, const QString& key)
{
    kvoAnnounce(object, key, [](KvoWatch& watch) { watch.keyDidChange(); });
}

void setKeyPathsForValuesAffectingKey(const Class& cls, const QString& key, const QStringList& keyPaths)
{
    kvoState().affecting[&cls].insert(key, keyPaths);
}

QStringList keyPathsForValuesAffectingValueForKey(const Class& cls, const QString& key)
{
    const auto& affecting = kvoState().affecting;
    for (const Class* current = &cls; current; current = current->superclass()) {
        auto found = affecting.find(current);
        if (found == affecting.end())
            continue;
        auto paths = found->second.constFind(key);
        if (paths != found->second.constEnd())
            return *paths;
    }
    return {};
}
