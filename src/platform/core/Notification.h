#pragma once

#include "Dictionary.h"
#include "Object.h"

#include <QString>

/// What a notification centre delivers: a name, the object that sent it and optional user info.
/// Immutable once made.
///
/// The notification keeps its sender alive, so a collected notification never points at a dead
/// object. The one exception is a sender that posts about itself from its own destructor: its
/// count is already zero and cannot be raised again, so such a notification holds the sender as a
/// plain pointer that is valid only while the notification is being delivered.
class Notification : public Object {
    TV_OBJECT(Notification)
public:
    /// A null name is allowed but matches only observers of any name.
    static Ref<Notification> make(const QString& name, Object* sender = nullptr, Ref<Dictionary> userInfo = nullptr);

    const QString& name() const noexcept { return m_name; }
    Object* sender() const noexcept { return m_sender; }
    /// The user-info dictionary, or null.
    Dictionary* userInfo() const noexcept { return m_userInfo.get(); }

    QString description() const override;

protected:
    ~Notification() override;

private:
    Notification(const QString& name, Object* sender, Ref<Dictionary> userInfo);

    QString m_name;
    Object* m_sender;
    Ref<Object> m_retainedSender; // null for a sender that is being destroyed
    Ref<Dictionary> m_userInfo;
};
