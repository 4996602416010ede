#pragma once

#include "Array.h"
#include "Format.h"
#include "Object.h"
#include "QPCommonMessages.h"
#include "QPMessageEntry.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <initializer_list>

class MutableDictionary;
class Number;

/// The unremovable marker, the string "kQPMessageContext_NullObjectThatMakesWarningUnremovable"
/// compared by identity: resolving a placeholder to it keeps the placeholder's warning although the
/// warning then names no object.
Ref<Object> QPMessageContextUnremovableMarker();

/// An object that warnings name by an identifier of its own rather than by itself.
class QPIdentifiedObject {
public:
    virtual ~QPIdentifiedObject() = default;
    virtual QString identifier() const = 0;
};

/// A reporter that may take over warning reports before the context records them.
class QPEnhancedWarningReporting {
public:
    virtual ~QPEnhancedWarningReporting() = default;
    /// True when the reporter handled the warning; the context then records nothing.
    virtual bool enhancedReportObject(const Ref<Object>& object, const QPTaggedMessageStructure* message,
                                      std::initializer_list<FormatArgument> arguments) = 0;
};

/// The per-thread collector of numbered errors and warnings met while exporting and publishing.
/// Every operation works on the calling thread's context, kept in its thread dictionary under
/// "QPMessageContext Instance"; a thread without one drops what it reports. Equal reports merge
/// into one entry with a count. Warnings name the object on top of the object stack, or a
/// placeholder for an object that does not exist yet, resolved at the end of the run.
class QPMessageContext : public Object {
    TV_OBJECT(QPMessageContext)
public:
    /// A new, empty context for the calling thread, replacing the one it had.
    static void createContextForCurrentThread();
    static void removeContextForCurrentThread();

    template <class... Args>
    static void reportWarning(const QPTaggedMessageStructure* message, const Args&... arguments)
    {
        reportWarningWith(nullptr, false, message, {FormatArgument(arguments)...});
    }
    template <class... Args>
    static void reportObjectWithWarning(const Ref<Object>& object, const QPTaggedMessageStructure* message,
                                        const Args&... arguments)
    {
        reportWarningWith(object, true, message, {FormatArgument(arguments)...});
    }
    /// Records a warning about the object (its identifier); the worker of the two above.
    static void reportObjectOrPlaceholder(const Ref<Object>& object, const QPTaggedMessageStructure* message,
                                          std::initializer_list<FormatArgument> arguments);
    /// Errors name no object; the object stack is not consulted.
    template <class... Args>
    static void reportError(const QPTaggedMessageStructure* message, const Args&... arguments)
    {
        reportErrorWith(message, {FormatArgument(arguments)...});
    }
    static void reportWarningException(const std::exception& exception);
    static void reportErrorException(const std::exception& exception);

    static std::int32_t getWarningCount();
    static std::int32_t getErrorCount();
    /// The entry at the index in report order; nil without a context; an index past the end
    /// raises a range exception.
    static Ref<QPMessageEntry> getWarning(std::int32_t index);
    static Ref<QPMessageEntry> getError(std::int32_t index);
    /// Logs every warning, then every error.
    static void logProblems();

    /// Pushes the object, or the null value for nil.
    static void pushCurrentObject(const Ref<Object>& object);
    static void popCurrentObject();
    /// Pushes a new placeholder and answers its key; nil without a context.
    static Ref<Number> pushCurrentPlaceholder();
    /// Resolves the top placeholder to the object, when a warning used it, and pops it.
    static void popCurrentPlaceholder(const Ref<Object>& object);
    /// Records what a placeholder stands for: the null value for nil, the unremovable marker as
    /// itself, otherwise the object's identifier.
    static void setObjectForPlaceholder(const Ref<Object>& object, const Ref<Object>& key);
    /// What a warning reported now would name: the top object, or the key of the top placeholder
    /// (marking it in use); nil for an empty stack or the null value.
    static Ref<Object> currentObjectOrPlaceholder();
    /// Rewrites the warnings' affected objects through the resolved placeholders and forgets
    /// them; a warning left naming nothing is dropped unless the unremovable marker kept it.
    static void replacePlaceholdersWithObjects();
    static std::uint32_t saveObjectStack();
    /// Pops back to the depth, resolving placeholders on the way to no object.
    static void restoreObjectStack(std::uint32_t depth);

    /// The errors as archiving errors of that name, severity 100, the tag as extra information.
    static Ref<Array> errorsUsingName(const QString& name);
    /// The warnings, placeholders resolved first, as archiving errors of severity 0 that carry
    /// their affected objects' identifiers.
    static Ref<Array> warningsUsingName(const QString& name);

    static void setIsFileStructuredStorage(bool flag);
    static bool isFileStructuredStorage();

    /// Installs a reporter that is offered every warning first (nil removes it). Not owned.
    static void setEnhancedWarningReporter(QPEnhancedWarningReporting* reporter);

    /// The calling thread's context, or nil.
    static Ref<QPMessageContext> contextForCurrentThread();

protected:
    QPMessageContext();

private:
    static void reportWarningWith(const Ref<Object>& object, bool objectGiven, const QPTaggedMessageStructure* message,
                                  std::initializer_list<FormatArgument> arguments);
    static void reportErrorWith(const QPTaggedMessageStructure* message, std::initializer_list<FormatArgument> arguments);

    Ref<MutableArray> m_warnings;
    Ref<MutableArray> m_errors;
    Ref<MutableArray> m_currentObjectStack;
    Ref<MutableDictionary> m_placeholderToObjectIdMap;

protected:
    ~QPMessageContext() override = default;
};
