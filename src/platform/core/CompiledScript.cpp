#include "CompiledScript.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "Exception.h"
#include "Number.h"
#include "String.h"

#include <QHash>

TV_DEFINE_CLASS(CompiledScript, Object)

const QString ScriptEvent::ErrorNumber = QStringLiteral("NSAppleScriptErrorNumber");
const QString ScriptEvent::ErrorMessage = QStringLiteral("NSAppleScriptErrorMessage");

namespace {

QHash<QString, CompiledScript::Handler>& compiledScriptRegistry()
{
    static QHash<QString, CompiledScript::Handler> registry;
    return registry;
}

QString compiledScriptKey(const Bundle& bundle, const QString& name)
{
    return bundle.bundlePath() + QLatin1Char('\n') + name;
}

Ref<Dictionary> compiledScriptError(int number, const QString& message)
{
    return Dictionary::make({ { str(ScriptEvent::ErrorNumber), Number::fromInt(number) },
        { str(ScriptEvent::ErrorMessage), str(message) } });
}

} // namespace

CompiledScript::CompiledScript(const QString& name, Handler handler) : m_name(name), m_handler(std::move(handler)) {}
CompiledScript::~CompiledScript() = default;

void CompiledScript::registerScript(const Bundle& bundle, const QString& name, Handler handler)
{
    compiledScriptRegistry().insert(compiledScriptKey(bundle, name), std::move(handler));
}

void CompiledScript::unregisterScript(const Bundle& bundle, const QString& name)
{
    compiledScriptRegistry().remove(compiledScriptKey(bundle, name));
}

bool CompiledScript::bundleHasScript(const Bundle& bundle, const QString& name)
{
    return compiledScriptRegistry().contains(compiledScriptKey(bundle, name));
}

Ref<CompiledScript> CompiledScript::createWithScriptNamed(const Bundle& bundle, const QString& name,
    Ref<Dictionary>* errorInfo)
{
    const auto found = compiledScriptRegistry().constFind(compiledScriptKey(bundle, name));
    if (found == compiledScriptRegistry().constEnd()) {
        if (errorInfo)
            *errorInfo = compiledScriptError(-43, QStringLiteral("No script named %1").arg(name));
        return {};
    }
    return createWithHandler(name, *found);
}

Ref<CompiledScript> CompiledScript::createWithHandler(const QString& name, Handler handler)
{
    return Ref<CompiledScript>::adopt(new CompiledScript(name, std::move(handler)));
}

Ref<EventDescriptor> CompiledScript::executeAppleEvent(const EventDescriptor& event, Ref<Dictionary>* errorInfo) const
{
    Ref<Dictionary> error;
    Ref<EventDescriptor> result;
    try {
        result = m_handler ? m_handler(event, &error) : Ref<EventDescriptor>();
        if (!result && !error)
            error = compiledScriptError(-1708, QStringLiteral("The handler did not answer."));
    } catch (const Exception& exception) {
        result = nullptr;
        error = compiledScriptError(-2700, exception.reason());
    }
    if (errorInfo)
        *errorInfo = result ? Ref<Dictionary>() : error;
    return result;
}
