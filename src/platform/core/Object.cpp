#include "Object.h"

#include "AssertionHandler.h"
#include "NodePoolAllocator.h"
#include "Exception.h"
#include "WeakRef.h"

#include <QHash>
#include <QMutex>
#include <QReadWriteLock>

#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace detail {

void WeakControl::acquire() noexcept
{
    holders.fetch_add(1, std::memory_order_relaxed);
}

void WeakControl::drop() noexcept
{
    if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void WeakControl::spinLock() noexcept
{
    while (lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void WeakControl::spinUnlock() noexcept
{
    lock.clear(std::memory_order_release);
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Selectors

namespace {

struct SelectorTable {
    std::mutex mutex;
    std::unordered_set<QString> names; // node-based: element addresses never move
};

SelectorTable& selectorTable()
{
    static SelectorTable* table = new SelectorTable; // lives for the process, used by static initialisers
    return *table;
}

const QString* internSelector(const QString& name)
{
    SelectorTable& table = selectorTable();
    std::lock_guard lock(table.mutex);
    return &*table.names.insert(name).first;
}

} // namespace

Selector::Selector(const char* name) : m_entry(internSelector(QString::fromUtf8(name))) {}

Selector::Selector(const QString& name) : m_entry(internSelector(name)) {}

QString Selector::name() const
{
    return m_entry ? *m_entry : QString();
}

int Selector::argumentCount() const
{
    return m_entry ? int(m_entry->count(QLatin1Char(':'))) : 0;
}

// ---------------------------------------------------------------------------------------------
// Classes

namespace {

struct ClassRegistry {
    std::shared_mutex mutex;
    std::map<QString, const Class*> byName;
};

ClassRegistry& classRegistry()
{
    static ClassRegistry* registry = new ClassRegistry;
    return *registry;
}

// One lock for all method tables: tables change rarely (start-up, debugging aids) and are read often.
std::shared_mutex& methodTablesMutex()
{
    static std::shared_mutex* mutex = new std::shared_mutex;
    return *mutex;
}

} // namespace

struct Class::Private {
    std::unordered_map<Selector, Implementation, SelectorHash> methods;
    Factory factory;
};

Class::Class(const char* name, const Class* superclass)
    : m_name(QString::fromUtf8(name)), m_superclass(superclass), d(new Private)
{
    ClassRegistry& registry = classRegistry();
    std::unique_lock lock(registry.mutex);
    registry.byName.emplace(m_name, this);
}

Class::~Class()
{
    ClassRegistry& registry = classRegistry();
    {
        std::unique_lock lock(registry.mutex);
        auto it = registry.byName.find(m_name);
        if (it != registry.byName.end() && it->second == this)
            registry.byName.erase(it);
    }
    delete d;
}

bool Class::isSubclassOf(const Class& other) const noexcept
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls == &other)
            return true;
    }
    return false;
}

void Class::addMethod(Selector selector, Implementation implementation) const
{
    std::unique_lock lock(methodTablesMutex());
    d->methods[selector] = std::move(implementation);
}

Class::Implementation Class::replaceMethod(Selector selector, Implementation implementation) const
{
    Implementation previous = this->implementation(selector);
    std::unique_lock lock(methodTablesMutex());
    d->methods[selector] = std::move(implementation);
    return previous;
}

Class::Implementation Class::implementation(Selector selector) const
{
    std::shared_lock lock(methodTablesMutex());
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        auto it = cls->d->methods.find(selector);
        if (it != cls->d->methods.end())
            return it->second;
    }
    return {};
}

bool Class::definesMethod(Selector selector) const
{
    std::shared_lock lock(methodTablesMutex());
    return d->methods.count(selector) != 0;
}

const Class* Class::definingClass(Selector selector) const
{
    std::shared_lock lock(methodTablesMutex());
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls->d->methods.count(selector))
            return cls;
    }
    return nullptr;
}

std::vector<Selector> Class::methodSelectors() const
{
    std::shared_lock lock(methodTablesMutex());
    std::vector<Selector> result;
    result.reserve(d->methods.size());
    for (const auto& [selector, implementation] : d->methods)
        result.push_back(selector);
    std::sort(result.begin(), result.end(), [](Selector a, Selector b) { return a.name() < b.name(); });
    return result;
}

void Class::setFactory(Factory factory) const
{
    std::unique_lock lock(methodTablesMutex());
    d->factory = std::move(factory);
}

Ref<Object> Class::createInstance() const
{
    Factory factory;
    {
        std::shared_lock lock(methodTablesMutex());
        factory = d->factory;
    }
    return factory ? factory() : nullptr;
}

const Class* Class::named(const QString& name)
{
    ClassRegistry& registry = classRegistry();
    std::shared_lock lock(registry.mutex);
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second;
}

std::vector<const Class*> Class::allClasses()
{
    ClassRegistry& registry = classRegistry();
    std::shared_lock lock(registry.mutex);
    std::vector<const Class*> result;
    result.reserve(registry.byName.size());
    for (const auto& [name, cls] : registry.byName)
        result.push_back(cls);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Object

const Class& Object::staticClass()
{
    static Class record("Object", nullptr);
    return record;
}

[[maybe_unused]] static const Class& tvClassRegistration_Object = Object::staticClass();

const Class& Object::objectClass() const
{
    return staticClass();
}

Object::~Object() = default;

void* Object::operator new(std::size_t size)
{
    if (size == 0 || size > detail::SmallBlockLimit)
        return ::operator new(size);
    return detail::allocateSmallBlock(size);
}

void Object::operator delete(void* pointer, std::size_t size) noexcept
{
    if (!pointer)
        return;
    if (size == 0 || size > detail::SmallBlockLimit) {
        ::operator delete(pointer);
        return;
    }
    detail::deallocateSmallBlock(pointer, size);
}

void Object::release() const noexcept
{
    const int previous = m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    if (previous != 1) {
        if (previous <= 0)
            failCountChange("release");
        return;
    }
    // The count is zero: weak references go null before any destructor runs, and lock() can no
    // longer succeed because tryRetain refuses a count of zero.
    detail::WeakControl* control = m_weak.load(std::memory_order_acquire);
    if (control) {
        control->spinLock();
        control->alive.store(false, std::memory_order_release);
        control->spinUnlock();
    }
    delete this;
    // Only now is the object gone: a weak holder that saw it expire can tell a destructor still
    // under way from one that has finished.
    if (control) {
        control->destroyed.store(true, std::memory_order_release);
        control->drop();
    }
}

bool Object::tryRetain() const noexcept
{
    int count = m_refCount.load(std::memory_order_relaxed);
    while (count > 0) {
        if (m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

void Object::failCountChange(const char* operation) const noexcept
{
    // The object is being destroyed or already gone, so its class is not asked for its name. The
    // handler raises, and counting cannot fail, so this ends the process: going on would destroy
    // the object twice or use it after it is freed.
    AssertionHandler::currentHandler().handleFailureInFunction(QStringLiteral("-[Object %1]").arg(QLatin1String(operation)),
        QStringLiteral(__FILE__), __LINE__,
        QStringLiteral("%1 of the object at 0x%2, whose count is already zero")
            .arg(QLatin1String(operation))
            .arg(quintptr(this), 0, 16));
}

detail::WeakControl* Object::weakControl() const
{
    // A weak reference made now would never turn null: the moment it watches for has passed.
    if (isBeingDestroyed()) {
        AssertionHandler::currentHandler().handleFailureInMethod(Selector("weakReference"), this,
            QStringLiteral(__FILE__), __LINE__,
            QStringLiteral("A weak reference to %1 at 0x%2, which is being destroyed, is refused")
                .arg(className())
                .arg(quintptr(this), 0, 16));
    }
    detail::WeakControl* control = m_weak.load(std::memory_order_acquire);
    if (control)
        return control;
    auto* fresh = new detail::WeakControl;
    fresh->object = const_cast<Object*>(this);
    if (m_weak.compare_exchange_strong(control, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh; // another thread won the race
    return control;
}

std::size_t Object::hash() const
{
    return std::hash<const void*>()(this);
}

QString Object::description() const
{
    return QStringLiteral("<%1: 0x%2>").arg(className()).arg(quintptr(this), 0, 16);
}

Ref<Object> Object::copy() const
{
    raiseException(ExceptionName::InvalidArgument,
        QStringLiteral("-[%1 copyWithZone:]: unrecognized selector sent to instance 0x%2")
            .arg(className())
            .arg(quintptr(this), 0, 16));
}

Ref<Object> Object::mutableCopy() const
{
    raiseException(ExceptionName::InvalidArgument,
        QStringLiteral("-[%1 mutableCopyWithZone:]: unrecognized selector sent to instance 0x%2")
            .arg(className())
            .arg(quintptr(this), 0, 16));
}

Ref<Object> Object::perform(Selector selector, const Arguments& arguments)
{
    Class::Implementation implementation = objectClass().implementation(selector);
    if (!implementation) {
        raiseException(ExceptionName::InvalidArgument,
            QStringLiteral("-[%1 %2]: unrecognized selector sent to instance 0x%3")
                .arg(className(), selector.name())
                .arg(quintptr(this), 0, 16));
    }
    return implementation(*this, arguments);
}

namespace {
std::mutex& nilHookMutex()
{
    static std::mutex mutex;
    return mutex;
}
NilReceiverHook& nilHook()
{
    static NilReceiverHook hook;
    return hook;
}
} // namespace

NilReceiverHook setNilReceiverHook(NilReceiverHook hook)
{
    std::lock_guard lock(nilHookMutex());
    return std::exchange(nilHook(), std::move(hook));
}

Ref<Object> performSelector(Object* target, Selector selector, const Arguments& arguments)
{
    if (target)
        return target->perform(selector, arguments);
    NilReceiverHook hook;
    {
        std::lock_guard lock(nilHookMutex());
        hook = nilHook();
    }
    if (hook)
        hook(selector);
    return nullptr;
}

bool objectsEqual(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    return a && b && a->isEqual(b);
}
