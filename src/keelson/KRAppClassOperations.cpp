#include "KRAppClassOperations.h"

#include "Number.h"

TV_DEFINE_CLASS(KRAppClassObject, Object)

namespace {

Selector classOperationSelector(const char* selector)
{
    return Selector(QStringLiteral("+") + QString::fromLatin1(selector));
}

} // namespace

KRAppClassObject::~KRAppClassObject() = default;

Ref<KRAppClassObject> KRAppClassObject::create(const Class& cls)
{
    return Ref<KRAppClassObject>::adopt(new KRAppClassObject(cls));
}

bool KRAppClassRespondsTo(const QString& className, const char* selector)
{
    const Class* cls = Class::named(className);
    return cls && cls->instancesRespondTo(classOperationSelector(selector));
}

Ref<Object> KRAppPerformClassOperation(const QString& className, const char* selector, const Arguments& arguments)
{
    const Class* cls = Class::named(className);
    if (!cls)
        return nullptr;
    const Class::Implementation implementation = cls->implementation(classOperationSelector(selector));
    if (!implementation)
        return nullptr;
    const Ref<KRAppClassObject> receiver = KRAppClassObject::create(*cls);
    return implementation(*receiver, arguments);
}

Ref<Object> KRAppPerformIfResponds(Object* target, const char* selector, const Arguments& arguments)
{
    const Selector name(selector);
    if (!target || !target->respondsToSelector(name))
        return nullptr;
    return target->perform(name, arguments);
}

bool KRAppBoolAnswer(const Ref<Object>& answer)
{
    const Ref<Number> number = objectCast<Number>(answer);
    return number && number->boolValue();
}
