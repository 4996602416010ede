#include "KRUScriptingSupport.h"

#include "Array.h"
#include "Color.h"
#include "CompiledScript.h"
#include "EventDescriptor.h"
#include "Dictionary.h"
#include "Exception.h"
#include "KRULog.h"
#include "NotificationCenter.h"
#include "Null.h"
#include "Number.h"
#include "String.h"

const QString KRUScriptChangedUINotification = QStringLiteral("KRUScriptChangedUINotification");

namespace {

double scriptingSupportNumberValue(const Object* object)
{
    if (const auto* number = objectCast<const Number>(object))
        return number->doubleValue();
    if (const auto* string = objectCast<const String>(object))
        return string->string().trimmed().toDouble();
    return 0;
}

} // namespace

Ref<EventDescriptor> KRUExecuteVantorScript(const CompiledScript& script, const QString& handlerName,
    EventDescriptor* parameters, Ref<Dictionary>* errorInfo)
{
    // This process: serial number high 0, low 2.
    const std::uint32_t processSerialNumber[2] = { 0, 2 };
    const Ref<EventDescriptor> target = EventDescriptor::descriptorWithDescriptorType(
        DescriptorTypeCode::ProcessSerialNumber,
        QByteArray(reinterpret_cast<const char*>(processSerialNumber), sizeof processSerialNumber));
    const Ref<EventDescriptor> event = EventDescriptor::appleEvent(ScriptEvent::HandlerCallClass,
        ScriptEvent::HandlerCallID, target.get(), ScriptEvent::AutoGenerateReturnID, 0);
    event->setParamDescriptor(
        EventDescriptor::descriptorWithDescriptorType(DescriptorTypeCode::Text, handlerName.toUtf8()).get(),
        ScriptEvent::HandlerNameKeyword);
    if (parameters)
        event->setParamDescriptor(parameters, EventKeyword::DirectObject);
    Ref<Dictionary> error;
    Ref<EventDescriptor> result = script.executeAppleEvent(*event, &error);
    if (error) {
        const Ref<Object> number = error->objectForKey(ScriptEvent::ErrorNumber);
        KRULog(1, "Error while executing callback script: (%@)", number.get());
        KRULog(1, "Error= %@", error.get());
    }
    if (errorInfo)
        *errorInfo = error;
    return result;
}

void KRUPostScriptChangedUINotification(Object* object, Object* value, const QString& key)
{
    KRULogIf("DebugVS", 1, "KRUPostScriptChangedUINotification(%@, %@)", object, value);
    NotificationCenter::defaultCenter().postNotificationName(KRUScriptChangedUINotification, object,
        Dictionary::make({ { str(key), Ref<Object>::retain(value) } }));
}

std::int32_t KRUIntForNilValue(const Object* object)
{
    if (const auto* number = objectCast<const Number>(object))
        return number->intValue();
    return object ? std::int32_t(scriptingSupportNumberValue(object)) : 0;
}

float KRUFloatForNilValue(const Object* object)
{
    return object ? float(scriptingSupportNumberValue(object)) : 0.0f;
}

Ref<Object> KRUStringForNilValue(Object* object)
{
    return object ? Ref<Object>::retain(object) : Ref<Object>(str(QStringLiteral("")));
}

Ref<Object> KRUColorForNilValue(Object* object)
{
    return object ? Ref<Object>::retain(object) : Ref<Object>(Null::ref());
}

Ref<Object> KRUColorFromColorParam(Object* parameter)
{
    if (isNullObject(parameter) || objectCast<Color>(parameter))
        return Ref<Object>::retain(parameter);
    // Any other array length or element would hand the caller something that is no colour.
    const auto* array = objectCast<Array>(parameter);
    const auto component = [array](std::size_t index, double* value) {
        const auto* number = objectCast<const Number>(array->objectAtIndex(index).get());
        if (number)
            *value = number->doubleValue();
        return number != nullptr;
    };
    double red = 0, green = 0, blue = 0, opacity = 100;
    if (!array || (array->count() != 3 && array->count() != 4) || !component(0, &red) || !component(1, &green)
        || !component(2, &blue) || (array->count() == 4 && !component(3, &opacity)))
        KRUThrowScriptError(2);
    return Color::calibratedRGB(float(red / 65535.0), float(green / 65535.0), float(blue / 65535.0),
        array->count() == 4 ? float(opacity / 100.0) : 1.0f);
}

void KRUThrowScriptError(std::int32_t code)
{
    switch (code) {
    case 0:
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Incompatible property class returned during object query."));
    case 1:
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Container object does not support text property."));
    case 2:
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Problem converting color parameter data."));
    default:
        return;
    }
}
