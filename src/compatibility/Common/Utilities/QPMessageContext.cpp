#include "QPMessageContext.h"

#include "KRAError.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "Number.h"
#include "QPMessageException.h"
#include "QPMessagePlaceholderInfo.h"
#include "String.h"
#include "Thread.h"

#include <QStringList>

#include <atomic>

TV_DEFINE_CLASS(QPMessageContext, Object)

namespace {

const QString qpMessageContextKey = QStringLiteral("QPMessageContext Instance");
std::atomic<bool> qpFileStructuredStorage{true};
std::atomic<QPEnhancedWarningReporting*> qpEnhancedReporter{nullptr};

const Object* qpUnremovableMarker()
{
    // Made once and never freed: it is compared by identity for the life of the process.
    static const Object* const marker =
        String::make(QStringLiteral("kQPMessageContext_NullObjectThatMakesWarningUnremovable")).leak();
    return marker;
}

// Warnings name an object by its own identifier when it has one, otherwise by itself.
Ref<Object> qpMessageIdentifierOf(const Ref<Object>& object)
{
    if (!object)
        return nullptr;
    if (const auto* identified = dynamic_cast<const QPIdentifiedObject*>(object.get()))
        return String::make(identified->identifier());
    return object;
}

QString qpAffectedObjectIdentifierText(const Object& object)
{
    if (const auto* string = dynamic_cast<const String*>(&object))
        return string->string();
    return object.description();
}

} // namespace

Ref<Object> QPMessageContextUnremovableMarker()
{
    return Ref<Object>::retain(const_cast<Object*>(qpUnremovableMarker()));
}

QPMessageContext::QPMessageContext()
    : m_warnings(MutableArray::make())
    , m_errors(MutableArray::make())
    , m_currentObjectStack(MutableArray::make())
    , m_placeholderToObjectIdMap(MutableDictionary::make())
{
}

Ref<QPMessageContext> QPMessageContext::contextForCurrentThread()
{
    return Thread::current()->threadDictionary().objectForKeyAs<QPMessageContext>(qpMessageContextKey);
}

void QPMessageContext::createContextForCurrentThread()
{
    QPEnsureCommonMessages();
    qpFileStructuredStorage = true;
    Ref<QPMessageContext> context = Ref<QPMessageContext>::adopt(new QPMessageContext);
    Thread::current()->threadDictionary().setObject(context, qpMessageContextKey);
}

void QPMessageContext::removeContextForCurrentThread()
{
    Thread::current()->threadDictionary().removeObjectForKey(qpMessageContextKey);
}

void QPMessageContext::reportWarningWith(const Ref<Object>& object, bool objectGiven,
                                         const QPTaggedMessageStructure* message,
                                         std::initializer_list<FormatArgument> arguments)
{
    if (QPEnhancedWarningReporting* reporter = qpEnhancedReporter.load()) {
        if (reporter->enhancedReportObject(objectGiven ? object : nullptr, message, arguments))
            return;
    }
    reportObjectOrPlaceholder(objectGiven ? object : currentObjectOrPlaceholder(), message, arguments);
}

void QPMessageContext::reportObjectOrPlaceholder(const Ref<Object>& object, const QPTaggedMessageStructure* message,
                                                 std::initializer_list<FormatArgument> arguments)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context || !message)
        return;
    addMessageEntry(*context->m_warnings,
                    QPMessageEntry::create(message->tag, qpMessageIdentifierOf(object), message->text, arguments));
}

void QPMessageContext::reportErrorWith(const QPTaggedMessageStructure* message,
                                       std::initializer_list<FormatArgument> arguments)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context || !message)
        return;
    addMessageEntry(*context->m_errors, QPMessageEntry::create(message->tag, nullptr, message->text, arguments));
}

void QPMessageContext::reportWarningException(const std::exception& exception)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return;
    Ref<QPMessageEntry> entry = QPMessageEntryFromException(exception);
    entry->addAffectedObject(qpMessageIdentifierOf(currentObjectOrPlaceholder()));
    addMessageEntry(*context->m_warnings, entry);
}

void QPMessageContext::reportErrorException(const std::exception& exception)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return;
    addMessageEntry(*context->m_errors, QPMessageEntryFromException(exception));
}

std::int32_t QPMessageContext::getWarningCount()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    return context ? static_cast<std::int32_t>(context->m_warnings->count()) : 0;
}

std::int32_t QPMessageContext::getErrorCount()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    return context ? static_cast<std::int32_t>(context->m_errors->count()) : 0;
}

Ref<QPMessageEntry> QPMessageContext::getWarning(std::int32_t index)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return nullptr;
    // A negative index becomes a huge one, which the array refuses with its range exception.
    return objectCast<QPMessageEntry>(context->m_warnings->objectAtIndex(static_cast<std::uint32_t>(index)));
}

Ref<QPMessageEntry> QPMessageContext::getError(std::int32_t index)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return nullptr;
    return objectCast<QPMessageEntry>(context->m_errors->objectAtIndex(static_cast<std::uint32_t>(index)));
}

void QPMessageContext::logProblems()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return;
    for (const Ref<Object>& warning : *context->m_warnings)
        static_cast<const QPMessageEntry*>(warning.get())->logWithLevel(10);
    for (const Ref<Object>& error : *context->m_errors)
        static_cast<const QPMessageEntry*>(error.get())->logWithLevel(10);
}

void QPMessageContext::pushCurrentObject(const Ref<Object>& object)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return;
    context->m_currentObjectStack->addObject(object ? object : Ref<Object>(Null::ref()));
}

void QPMessageContext::popCurrentObject()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context || context->m_currentObjectStack->count() == 0)
        return;
    context->m_currentObjectStack->removeLastObject();
}

Ref<Number> QPMessageContext::pushCurrentPlaceholder()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return nullptr;
    Ref<QPMessagePlaceholderInfo> placeholder = QPMessagePlaceholderInfo::create();
    context->m_currentObjectStack->addObject(placeholder);
    return placeholder->key();
}

void QPMessageContext::popCurrentPlaceholder(const Ref<Object>& object)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context || context->m_currentObjectStack->count() == 0)
        return;
    Ref<QPMessagePlaceholderInfo> top = objectCast<QPMessagePlaceholderInfo>(context->m_currentObjectStack->lastObject());
    if (top && top->isInUse())
        setObjectForPlaceholder(object, top->key());
    context->m_currentObjectStack->removeLastObject();
}

void QPMessageContext::setObjectForPlaceholder(const Ref<Object>& object, const Ref<Object>& key)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context || !key)
        return;
    Ref<Object> value;
    if (!object)
        value = Null::ref();
    else if (object.get() == qpUnremovableMarker())
        value = object;
    else
        value = qpMessageIdentifierOf(object);
    context->m_placeholderToObjectIdMap->setObject(value, key);
}

Ref<Object> QPMessageContext::currentObjectOrPlaceholder()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return nullptr;
    Ref<Object> top = context->m_currentObjectStack->lastObject();
    if (!top || top.get() == Null::null())
        return nullptr;
    if (dynamic_cast<const QPIdentifiedObject*>(top.get()))
        return top;
    if (Ref<QPMessagePlaceholderInfo> placeholder = objectCast<QPMessagePlaceholderInfo>(top)) {
        placeholder->setInUse(true);
        return placeholder->key();
    }
    return nullptr;
}

void QPMessageContext::replacePlaceholdersWithObjects()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context || context->m_placeholderToObjectIdMap->count() == 0)
        return;
    MutableArray& warnings = *context->m_warnings;
    const Dictionary& map = *context->m_placeholderToObjectIdMap;
    for (std::size_t w = warnings.count(); w-- > 0;) {
        auto* warning = static_cast<QPMessageEntry*>(warnings.objectAtIndex(w).get());
        MutableArray* affected = warning->affectedObjects().get();
        if (!affected || affected->count() == 0)
            continue;
        bool keep = false;
        for (std::size_t a = affected->count(); a-- > 0;) {
            const Ref<Object>& object = affected->objectAtIndex(a);
            if (object.get() == qpUnremovableMarker()) {
                affected->removeObjectAtIndex(a);
                keep = true;
                continue;
            }
            Ref<Object> value = map.objectForKey(object.get());
            if (!value)
                continue;
            if (value.get() == Null::null()) {
                affected->removeObjectAtIndex(a);
            } else if (value.get() == qpUnremovableMarker()) {
                affected->removeObjectAtIndex(a);
                keep = true;
            } else {
                affected->replaceObjectAtIndex(a, value);
            }
        }
        if (affected->count() == 0 && !keep)
            warnings.removeObjectAtIndex(w);
    }
    context->m_placeholderToObjectIdMap->removeAllObjects();
}

std::uint32_t QPMessageContext::saveObjectStack()
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    return context ? static_cast<std::uint32_t>(context->m_currentObjectStack->count()) : 0;
}

void QPMessageContext::restoreObjectStack(std::uint32_t depth)
{
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return;
    while (context->m_currentObjectStack->count() > depth) {
        if (objectCast<QPMessagePlaceholderInfo>(context->m_currentObjectStack->lastObject()))
            popCurrentPlaceholder(nullptr);
        else
            popCurrentObject();
    }
}

Ref<Array> QPMessageContext::errorsUsingName(const QString& name)
{
    Ref<MutableArray> result = MutableArray::make();
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return result;
    for (const Ref<Object>& object : *context->m_errors) {
        const auto* entry = static_cast<const QPMessageEntry*>(object.get());
        result->addObject(KRAError::errorWithName(name, entry->getMessageText(), 100,
                                                  Number::fromInt(entry->getMessageTag())));
    }
    return result;
}

Ref<Array> QPMessageContext::warningsUsingName(const QString& name)
{
    Ref<MutableArray> result = MutableArray::make();
    Ref<QPMessageContext> context = contextForCurrentThread();
    if (!context)
        return result;
    replacePlaceholdersWithObjects();
    for (const Ref<Object>& object : *context->m_warnings) {
        const auto* entry = static_cast<const QPMessageEntry*>(object.get());
        Ref<KRAError> error =
            KRAError::errorWithName(name, entry->getMessageText(), 0, Number::fromInt(entry->getMessageTag()));
        if (entry->affectedObjects() && entry->affectedObjects()->count() > 0) {
            QStringList identifiers;
            for (const Ref<Object>& affected : *entry->affectedObjects())
                identifiers.append(qpAffectedObjectIdentifierText(*affected));
            error->setAffectedObjectIDs(identifiers);
        }
        result->addObject(error);
    }
    return result;
}

void QPMessageContext::setIsFileStructuredStorage(bool flag)
{
    qpFileStructuredStorage = flag;
}

bool QPMessageContext::isFileStructuredStorage()
{
    return qpFileStructuredStorage;
}

void QPMessageContext::setEnhancedWarningReporter(QPEnhancedWarningReporting* reporter)
{
    qpEnhancedReporter = reporter;
}
