#include "NotificationCenter.h"

#include "Dictionary.h"
#include "String.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

const Selector& postNotificationSelector()
{
    static const Selector selector("postNotification:");
    return selector;
}
const Selector& postNameObjectSelector()
{
    static const Selector selector("postNotificationName:object:");
    return selector;
}
const Selector& postNameObjectUserInfoSelector()
{
    static const Selector selector("postNotificationName:object:userInfo:");
    return selector;
}

Object* argumentAt(const Arguments& arguments, std::size_t index)
{
    return index < arguments.size() ? arguments[index].get() : nullptr;
}

QString nameArgument(const Arguments& arguments)
{
    String* name = objectCast<String>(argumentAt(arguments, 0));
    return name ? name->string() : QString();
}

// A sender whose count is zero is inside its own destructor; retaining it again would destroy it
// twice.
bool isBeingDestroyed(const Object* object)
{
    return object && object->refCount() == 0;
}

// How many deliveries, of any centre, the current thread is inside. A removal made from inside a
// delivery does not wait for a call under way on another thread: that thread may itself be waiting
// for ours (two callbacks that remove each other), and neither would return.
thread_local int tNotificationDeliveryDepth = 0;

struct NotificationDeliveryScope {
    NotificationDeliveryScope() { ++tNotificationDeliveryDepth; }
    ~NotificationDeliveryScope() { --tNotificationDeliveryDepth; }
    NotificationDeliveryScope(const NotificationDeliveryScope&) = delete;
    NotificationDeliveryScope& operator=(const NotificationDeliveryScope&) = delete;
};

void postMade(Object& self, const QString& name, Object* sender, Ref<Dictionary> userInfo)
{
    Ref<Notification> notification = Notification::make(name, sender, std::move(userInfo));
    self.perform(postNotificationSelector(), {notification});
}

} // namespace

const Class& NotificationCenter::staticClass()
{
    // The post step lives in the method table so that it can be replaced for the whole process.
    static Class* record = [] {
        auto* cls = new Class("NotificationCenter", &Object::staticClass());
        cls->addMethod(postNotificationSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            if (auto* notification = objectCast<Notification>(argumentAt(arguments, 0)))
                static_cast<NotificationCenter&>(self).deliver(*notification);
            return nullptr;
        });
        cls->addMethod(postNameObjectSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            postMade(self, nameArgument(arguments), argumentAt(arguments, 1), nullptr);
            return nullptr;
        });
        cls->addMethod(postNameObjectUserInfoSelector(), [](Object& self, const Arguments& arguments) -> Ref<Object> {
            Ref<Dictionary> userInfo = Ref<Dictionary>::retain(objectCast<Dictionary>(argumentAt(arguments, 2)));
            postMade(self, nameArgument(arguments), argumentAt(arguments, 1), std::move(userInfo));
            return nullptr;
        });
        return cls;
    }();
    return *record;
}

const Class& NotificationCenter::objectClass() const
{
    return staticClass();
}

[[maybe_unused]] static const Class& tvClassRegistration_NotificationCenter = NotificationCenter::staticClass();

struct NotificationCenter::Private {
    struct Entry {
        std::uint64_t id = 0;
        QString name;
        Object* sender = nullptr;
        Callback callback;
        Object* observer = nullptr; // compared only; reached through weakObserver
        WeakRef<Object> weakObserver;
        Selector selector;
        std::atomic<bool> removed{false};
        // Held while the observer runs, so that a removal on another thread can wait for the call.
        std::recursive_mutex callMutex;

        bool matches(const Notification& notification) const
        {
            return (name.isNull() || name == notification.name()) && (!sender || sender == notification.sender());
        }
    };
    using EntryPtr = std::shared_ptr<Entry>;

    mutable std::mutex mutex;
    std::vector<EntryPtr> entries;
    std::uint64_t nextId = 1;

    std::uint64_t add(EntryPtr entry)
    {
        std::lock_guard lock(mutex);
        entry->id = nextId++;
        entries.push_back(std::move(entry));
        return entries.back()->id;
    }

    template <class Predicate>
    void remove(Predicate predicate)
    {
        std::vector<EntryPtr> removed;
        {
            std::lock_guard lock(mutex);
            auto kept = entries.begin();
            for (auto& entry : entries) {
                if (predicate(*entry)) {
                    entry->removed.store(true, std::memory_order_release);
                    removed.push_back(std::move(entry));
                } else {
                    *kept++ = std::move(entry);
                }
            }
            entries.erase(kept, entries.end());
        }
        // Outside the centre's lock, so that a callback under way may still register or post.
        if (tNotificationDeliveryDepth > 0)
            return;
        for (const EntryPtr& entry : removed)
            std::lock_guard wait(entry->callMutex);
    }
};

NotificationCenter::NotificationCenter() : d(std::make_unique<Private>()) {}

NotificationCenter::~NotificationCenter() = default;

Ref<NotificationCenter> NotificationCenter::make()
{
    return Ref<NotificationCenter>::adopt(new NotificationCenter);
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter* center = make().leak(); // never destroyed: posts may come during exit
    return *center;
}

NotificationToken NotificationCenter::addObserver(const QString& name, Object* sender, Callback callback)
{
    auto entry = std::make_shared<Private::Entry>();
    entry->name = name;
    entry->sender = sender;
    entry->callback = std::move(callback);
    return NotificationToken(this, d->add(std::move(entry)));
}

void NotificationCenter::addObserver(Object* observer, Selector selector, const QString& name, Object* sender)
{
    if (!observer)
        return;
    auto entry = std::make_shared<Private::Entry>();
    entry->name = name;
    entry->sender = sender;
    entry->observer = observer;
    entry->weakObserver = WeakRef<Object>(observer);
    entry->selector = selector;
    d->add(std::move(entry));
}

void NotificationCenter::removeObserver(Object* observer)
{
    if (!observer)
        return;
    d->remove([observer](const Private::Entry& entry) { return entry.observer == observer; });
}

void NotificationCenter::removeObserver(Object* observer, const QString& name, Object* sender)
{
    if (!observer)
        return;
    d->remove([&](const Private::Entry& entry) {
        return entry.observer == observer && (name.isNull() || entry.name == name) && (!sender || entry.sender == sender);
    });
}

void NotificationCenter::removeToken(std::uint64_t id)
{
    d->remove([id](const Private::Entry& entry) { return entry.id == id; });
}

int NotificationCenter::observerCount() const
{
    std::lock_guard lock(d->mutex);
    return int(d->entries.size());
}

void NotificationCenter::postNotification(Notification* notification)
{
    if (!notification)
        return;
    perform(postNotificationSelector(), {Ref<Object>::retain(notification)});
}

void NotificationCenter::postNotificationName(const QString& name, Object* sender)
{
    if (isBeingDestroyed(sender)) {
        postMade(*this, name, sender, nullptr); // cannot be boxed; still goes through the post step
        return;
    }
    perform(postNameObjectSelector(), {String::make(name), Ref<Object>::retain(sender)});
}

void NotificationCenter::postNotificationName(const QString& name, Object* sender, Ref<Dictionary> userInfo)
{
    if (isBeingDestroyed(sender)) {
        postMade(*this, name, sender, std::move(userInfo));
        return;
    }
    perform(postNameObjectUserInfoSelector(), {String::make(name), Ref<Object>::retain(sender), std::move(userInfo)});
}

void NotificationCenter::deliver(Notification& notification)
{
    std::vector<Private::EntryPtr> snapshot;
    {
        std::lock_guard lock(d->mutex);
        snapshot = d->entries;
    }
    for (const Private::EntryPtr& entry : snapshot) {
        if (entry->removed.load(std::memory_order_acquire) || !entry->matches(notification))
            continue;
        std::unique_lock call(entry->callMutex);
        if (entry->removed.load(std::memory_order_acquire))
            continue;
        if (entry->callback) {
            NotificationDeliveryScope inside;
            entry->callback(notification);
            continue;
        }
        Ref<Object> observer = entry->weakObserver.lock();
        if (!observer) {
            // An observer whose destructors are still running may be about to remove itself, on
            // its own thread: that is a removal in progress, not an observer left registered.
            if (entry->removed.load(std::memory_order_acquire) || !entry->weakObserver.isDestroyed())
                continue;
            call.unlock();
            const QByteArray message = QStringLiteral("An observer of %1 was destroyed while still registered for \"%2\"; "
                                                      "it must call removeObserver before it goes")
                                           .arg(description(), entry->name)
                                           .toUtf8();
#ifdef NDEBUG
            qWarning("%s", message.constData());
#else
            qFatal("%s", message.constData());
#endif
            d->remove([&](const Private::Entry& other) { return &other == entry.get(); });
            continue;
        }
        NotificationDeliveryScope inside;
        observer->perform(entry->selector, {Ref<Object>::retain(&notification)});
    }
}
