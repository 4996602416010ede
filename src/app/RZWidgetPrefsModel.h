#pragma once

#include "Object.h"

#include <QString>

class MutableDictionary;
class UndoManager;

/// The preferences of one widget on a page: JavaScript values (property-list objects) by key, as
/// the widget's script and the page's publishing read and set them.
class RZWidgetPrefsModel : public Object {
    TV_OBJECT(RZWidgetPrefsModel)
public:
    static Ref<RZWidgetPrefsModel> make();

    /// The stored value, or none.
    Ref<Object> jsValueForKey(const QString& key) const;
    /// Stores the value (none removes the key). With an undo manager the old value is registered
    /// as the inverse, unless the value is unchanged.
    void setJSValue(Ref<Object> value, const QString& key, UndoManager* undoManager);
    std::uint32_t count() const;

    /// A new model with the same values.
    Ref<Object> copy() const override;

protected:
    RZWidgetPrefsModel();
    ~RZWidgetPrefsModel() override;

private:
    Ref<MutableDictionary> mValues;
};
