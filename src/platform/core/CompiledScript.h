#pragma once

#include "EventDescriptor.h"
#include "Object.h"

#include <QString>

#include <functional>

class Bundle;
class Dictionary;

namespace ScriptEvent {
// The handler-call event of compiled scripts and the keyword of the handler's name.
constexpr DescriptorType HandlerCallClass = fourCharCode("ascr");
constexpr DescriptorType HandlerCallID = fourCharCode("psbr");
constexpr DescriptorType HandlerNameKeyword = fourCharCode("snam");
/// The return identifier that asks for a generated one.
constexpr std::int32_t AutoGenerateReturnID = -1;
/// The error dictionary's keys.
extern const QString ErrorNumber;  // "NSAppleScriptErrorNumber"
extern const QString ErrorMessage; // "NSAppleScriptErrorMessage"
} // namespace ScriptEvent

/// A compiled script: here a script built in code, registered under its resource name in the
/// bundle it belongs to, as interfaces are, so that code that loads "<name>.scpt" from a bundle
/// finds it. Executing an event runs the handler the event names and answers its result.
class CompiledScript : public Object {
    TV_OBJECT(CompiledScript)
public:
    /// Runs the event; answers the result, or null with `errorInfo` (when given) set.
    using Handler = std::function<Ref<EventDescriptor>(const EventDescriptor& event, Ref<Dictionary>* errorInfo)>;

    /// Registers the script `name` (without ".scpt") of the bundle; a second registration replaces the first.
    static void registerScript(const Bundle& bundle, const QString& name, Handler handler);
    static void unregisterScript(const Bundle& bundle, const QString& name);
    static bool bundleHasScript(const Bundle& bundle, const QString& name);
    /// The script `name` of the bundle, or null with `errorInfo` set when it has none.
    static Ref<CompiledScript> createWithScriptNamed(const Bundle& bundle, const QString& name,
        Ref<Dictionary>* errorInfo = nullptr);
    /// A script of its own, for tests.
    static Ref<CompiledScript> createWithHandler(const QString& name, Handler handler);

    QString name() const { return m_name; }
    /// Executes the event; a handler that raises answers null with the reason in `errorInfo`.
    Ref<EventDescriptor> executeAppleEvent(const EventDescriptor& event, Ref<Dictionary>* errorInfo) const;

protected:
    CompiledScript(const QString& name, Handler handler);
    ~CompiledScript() override;

private:
    QString m_name;
    Handler m_handler;
};
