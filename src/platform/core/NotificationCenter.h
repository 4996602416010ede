#pragma once

#include "Notification.h"
#include "NotificationToken.h"
#include "Object.h"

#include <QString>

#include <functional>
#include <memory>

/// Delivers notifications to the observers registered for them, synchronously, on the thread that
/// posts, in the order the observers were registered.
///
/// An observer names what it wants by notification name and by sender; a null name or a null
/// sender matches any. It is either a callback, registered for as long as its `NotificationToken`
/// lives, or an object and a selector that is performed with the notification as its one argument.
/// An object observer is not retained: it must remove itself (`removeObserver`) before it goes.
/// One that dies still registered is a programming error, reported when the centre next meets it
/// (an assertion in debug builds, a logged warning otherwise) and then forgotten. One whose
/// destructor is still running when a post on another thread meets it is taken to be removing
/// itself: the post skips it and reports nothing.
///
/// Delivery works on the observers registered when the post began: one added during a post is not
/// called for that post, and one removed during a post is not called after its removal. Registering
/// and removing are safe from any thread. A removal waits for a call of that observer under way on
/// another thread, except when the removal is itself made from inside a delivery: then it returns at
/// once, so that two observers on two threads that remove each other cannot wait for each other.
///
/// Posting goes through the class's method table ("postNotification:", "postNotificationName:object:",
/// "postNotificationName:object:userInfo:"), so a process can replace the post step of every centre
/// at once with `Class::replaceMethod`, for instance to silence all posting for a while. The two
/// name forms make a notification and post it through "postNotification:", so replacing that one
/// method is enough to see every post; their arguments are the name as a `String`, the sender and
/// the user-info `Dictionary`.
class NotificationCenter : public Object {
    TV_OBJECT(NotificationCenter)
public:
    using Callback = std::function<void(Notification& notification)>;

    static Ref<NotificationCenter> make();
    /// The process's default centre. It lives for the whole process.
    static NotificationCenter& defaultCenter();

    /// Registers a callback for notifications of that name (null: any) from that sender (null: any).
    [[nodiscard]] NotificationToken addObserver(const QString& name, Object* sender, Callback callback);
    /// Registers `selector` of `observer` (not retained) for notifications of that name (null: any)
    /// from that sender (null: any). The same observer may be registered several times.
    void addObserver(Object* observer, Selector selector, const QString& name, Object* sender);
    /// Removes every registration of the object observer.
    void removeObserver(Object* observer);
    /// Removes the object observer's registrations that match: a null name or sender matches any,
    /// so `removeObserver(o, "A", nullptr)` removes o's registrations for "A" whatever their sender.
    void removeObserver(Object* observer, const QString& name, Object* sender);

    /// Posts a notification (through "postNotification:"). A null notification is ignored.
    void postNotification(Notification* notification);
    /// Makes and posts a notification (through "postNotificationName:object:").
    void postNotificationName(const QString& name, Object* sender);
    /// Makes and posts a notification (through "postNotificationName:object:userInfo:").
    void postNotificationName(const QString& name, Object* sender, Ref<Dictionary> userInfo);

    /// The number of registrations, for checks that an owner has cleaned up after itself.
    int observerCount() const;

protected:
    NotificationCenter();
    ~NotificationCenter() override;

private:
    friend class NotificationToken;
    struct Private;
    void removeToken(std::uint64_t id);
    /// The delivery itself, which the default "postNotification:" runs.
    void deliver(Notification& notification);

    std::unique_ptr<Private> d;
};
