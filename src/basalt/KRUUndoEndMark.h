#pragma once

#include "KRUUndoObject.h"

/// The record that closes a group.
class KRUUndoEndMark : public KRUUndoObject {
    TV_OBJECT(KRUUndoEndMark)
public:
    static Ref<KRUUndoEndMark> make();

    bool isEndMark() const override { return !isDeactivated(); }
    bool isDeactivatedEndMark() const override { return isDeactivated(); }

    QString description() const override;

protected:
    KRUUndoEndMark() = default;
    ~KRUUndoEndMark() override = default;
};
