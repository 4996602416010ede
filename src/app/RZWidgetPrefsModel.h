#pragma once

#include "Object.h"

#include <QString>

class MutableDictionary;
class UndoManager;

/// The preferences of one placed widget: the values its script reads and writes, by key. A
/// change made with an undo manager registers the old value with it.
class RZWidgetPrefsModel : public Object {
    TV_OBJECT(RZWidgetPrefsModel)
public:
    static Ref<RZWidgetPrefsModel> create();

    /// The stored value, or none.
    Ref<Object> jsValueForKey(const QString& key) const;
    /// Stores the value (none removes the key).
    void setJSValue(Ref<Object> value, const QString& key, UndoManager* undoManager);
    Ref<Object> copy() const override;

protected:
    RZWidgetPrefsModel();
    ~RZWidgetPrefsModel() override;

private:
    Ref<MutableDictionary> mValues;
};
