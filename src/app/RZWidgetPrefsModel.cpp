#include "RZWidgetPrefsModel.h"

#include "Class.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "PointerValue.h"
#include "String.h"
#include "UndoManager.h"

TV_DEFINE_CLASS(RZWidgetPrefsModel, Object)

namespace rzwidgetprefs {

// Undo carries the manager as a pointer value: the manager owns its steps, never the reverse.
const bool undoMethodInstalled = [] {
    RZWidgetPrefsModel::staticClass().addMethod(Selector("setJSValue:forKey:withUndoManager:"),
        [](Object& self, const Arguments& a) -> Ref<Object> {
            const auto at = [&a](std::size_t i) { return i < a.size() ? a[i].get() : nullptr; };
            const auto* key = objectCast<String>(at(1));
            const auto* manager = objectCast<PointerValue>(at(2));
            Object* value = at(0);
            if (objectCast<Null>(value))
                value = nullptr;
            if (key) {
                static_cast<RZWidgetPrefsModel&>(self).setJSValue(Ref<Object>::retain(value), key->string(),
                    manager ? static_cast<UndoManager*>(const_cast<void*>(manager->pointerValue())) : nullptr);
            }
            return nullptr;
        });
    return true;
}();

} // namespace rzwidgetprefs

RZWidgetPrefsModel::RZWidgetPrefsModel() : mValues(MutableDictionary::make()) {}

RZWidgetPrefsModel::~RZWidgetPrefsModel() = default;

Ref<RZWidgetPrefsModel> RZWidgetPrefsModel::make()
{
    return Ref<RZWidgetPrefsModel>::adopt(new RZWidgetPrefsModel);
}

Ref<Object> RZWidgetPrefsModel::jsValueForKey(const QString& key) const
{
    return mValues->objectForKey(key);
}

void RZWidgetPrefsModel::setJSValue(Ref<Object> value, const QString& key, UndoManager* undoManager)
{
    const Ref<Object> old = mValues->objectForKey(key);
    if (undoManager && undoManager->isUndoRegistrationEnabled()) {
        const bool same = old ? (value && old->isEqual(value.get())) : !value;
        if (!same) {
            undoManager->prepareWithInvocationTarget(this).perform(Selector("setJSValue:forKey:withUndoManager:"),
                {old ? old : Ref<Object>(Null::ref()), String::make(key), PointerValue::make(undoManager)});
        }
    }
    if (value)
        mValues->setObject(std::move(value), key);
    else
        mValues->removeObjectForKey(key);
}

std::uint32_t RZWidgetPrefsModel::count() const
{
    return std::uint32_t(mValues->count());
}

Ref<Object> RZWidgetPrefsModel::copy() const
{
    Ref<RZWidgetPrefsModel> copied = make();
    copied->mValues->addEntriesFromDictionary(*mValues);
    return copied;
}
