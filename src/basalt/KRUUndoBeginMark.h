#pragma once

#include "KRUUndoObject.h"

/// The record that opens a group. The begin mark of a group's outermost level carries the group's
/// action name.
class KRUUndoBeginMark : public KRUUndoObject {
    TV_OBJECT(KRUUndoBeginMark)
public:
    static Ref<KRUUndoBeginMark> make();

    QString groupIdentifier() const { return m_groupIdentifier; }
    void setGroupIdentifier(const QString& identifier) { m_groupIdentifier = identifier; }

    bool isBeginMark() const override { return !isDeactivated(); }
    bool isDeactivatedBeginMark() const override { return isDeactivated(); }

    QString description() const override;

protected:
    KRUUndoBeginMark() = default;
    ~KRUUndoBeginMark() override = default;

private:
    QString m_groupIdentifier;
};
