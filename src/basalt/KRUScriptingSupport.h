#pragma once

// Helpers of the objects that scripts see: the notification that a script changed something the
// interface shows, the conversions of missing values into defaults, the colour form of scripts,
// and the standard scripting errors.

#include "Ref.h"

#include <QString>

#include <cstdint>

class CompiledScript;
class Dictionary;
class EventDescriptor;
class Object;

/// Calls the handler of the compiled script with the parameters (a descriptor, or null for none)
/// through a handler-call event to this process. Answers the handler's result, or null with the
/// error dictionary in `errorInfo` (when given); failures are logged.
Ref<EventDescriptor> KRUExecuteVantorScript(const CompiledScript& script, const QString& handlerName,
    EventDescriptor* parameters, Ref<Dictionary>* errorInfo);

/// "KRUScriptChangedUINotification": a script changed a value the interface shows.
extern const QString KRUScriptChangedUINotification;

/// Posts KRUScriptChangedUINotification with the object and the user info { key: value }.
void KRUPostScriptChangedUINotification(Object* object, Object* value, const QString& key);

/// 0 for nil, else the number's (or numeric string's) value.
std::int32_t KRUIntForNilValue(const Object* object);
float KRUFloatForNilValue(const Object* object);
/// The object, or "" for nil.
Ref<Object> KRUStringForNilValue(Object* object);
/// The object, or the null object for nil.
Ref<Object> KRUColorForNilValue(Object* object);

/// A colour from its scripting form: the null object and colours as they are; an array of red,
/// green and blue from 0 to 65535 and optionally the opacity in percent as a calibrated RGB colour.
/// Anything else, an array of another length or of other than numbers among them, raises
/// "NSInvalidArgumentException" with "Problem converting color parameter data.".
Ref<Object> KRUColorFromColorParam(Object* parameter);

/// Raises "NSInvalidArgumentException" with the reason of a scripting error code (0, 1 or 2);
/// other codes raise nothing.
void KRUThrowScriptError(std::int32_t code);
