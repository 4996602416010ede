#include "RZWidgetPrefsModel.h"

#include "MutableDictionary.h"
#include "PointerValue.h"
#include "String.h"
#include "UndoManager.h"

TV_DEFINE_CLASS(RZWidgetPrefsModel, Object)

namespace {

// The undo manager owns its steps; a step names it without owning it.

[[maybe_unused]] const bool gWidgetPrefsMethodsInstalled = [] {
    RZWidgetPrefsModel::staticClass().addMethod(
        Selector("setJSValue:forKey:withUndoManager:"), [](Object& self, const Arguments& a) -> Ref<Object> {
            const auto* key = a.size() > 1 ? objectCast<String>(a[1].get()) : nullptr;
            const auto* box = a.size() > 2 ? objectCast<PointerValue>(a[2].get()) : nullptr;
            auto* manager = box ? static_cast<UndoManager*>(const_cast<void*>(box->pointerValue())) : nullptr;
            if (key)
                static_cast<RZWidgetPrefsModel&>(self).setJSValue(a.empty() ? nullptr : a[0], key->string(), manager);
            return nullptr;
        });
    return true;
}();

} // namespace

RZWidgetPrefsModel::RZWidgetPrefsModel() : mValues(MutableDictionary::make()) {}

RZWidgetPrefsModel::~RZWidgetPrefsModel() = default;

Ref<RZWidgetPrefsModel> RZWidgetPrefsModel::create()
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
    if (old == value || (old && value && old->isEqual(value.get())))
        return;
    if (undoManager && undoManager->isUndoRegistrationEnabled())
        undoManager->prepareWithInvocationTarget(this).perform(Selector("setJSValue:forKey:withUndoManager:"),
                                                               {old, str(key), PointerValue::make(undoManager)});
    if (value)
        mValues->setObject(std::move(value), key);
    else
        mValues->removeObjectForKey(key);
}

Ref<Object> RZWidgetPrefsModel::copy() const
{
    Ref<RZWidgetPrefsModel> answer = create();
    answer->mValues = objectCast<MutableDictionary>(mValues->mutableCopy());
    return answer;
}
