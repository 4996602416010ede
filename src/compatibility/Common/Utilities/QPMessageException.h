#pragma once

#include "Exception.h"
#include "QPCommonMessages.h"
#include "QPMessageEntry.h"

#include <QString>

/// The exception with which mapping code stops an operation with a numbered, localized message.
/// Its name is "QPMessageException"; it has no reason and no user info, only the entry it
/// carries, which reporting it shares with the context's lists.
class QPMessageException : public Exception {
public:
    explicit QPMessageException(Ref<QPMessageEntry> entry);

    /// An exception of the message with its text formatted by the arguments.
    template <class... Args>
    static QPMessageException exceptionWithMessage(const QPTaggedMessageStructure* message, const Args&... arguments)
    {
        return fromArguments(message->tag, message->text, {FormatArgument(arguments)...});
    }
    /// An exception of plain text (tag -1).
    template <class... Args>
    static QPMessageException exceptionWithUntaggedMessage(const QString& format, const Args&... arguments)
    {
        return fromArguments(QPUntaggedMessageTag, format, {FormatArgument(arguments)...});
    }
    template <class... Args>
    [[noreturn]] static void raise(const QPTaggedMessageStructure* message, const Args&... arguments)
    {
        throw exceptionWithMessage(message, arguments...);
    }
    template <class... Args>
    [[noreturn]] static void raiseUntaggedMessage(const QString& format, const Args&... arguments)
    {
        throw exceptionWithUntaggedMessage(format, arguments...);
    }

    const Ref<QPMessageEntry>& getEntry() const noexcept { return m_entry; }
    /// "QPMessageException: " and the entry's description.
    QString description() const;

    static QPMessageException fromArguments(std::int32_t tag, const QString& format,
                                            std::initializer_list<FormatArgument> arguments);

private:
    Ref<QPMessageEntry> m_entry;
};

/// The entry that reports an exception: a message exception's own entry; a new entry of
/// kQPMessageOutOfMemory for the memory-exhaustion exception; kQPMessageUnknownError otherwise.
/// Other exceptions' reasons are not kept.
Ref<QPMessageEntry> QPMessageEntryFromException(const std::exception& exception);

/// The object when it is a T (or a subclass); otherwise, nil included, stops the operation with a
/// message exception of kQPMessageUnexpectedObject.
template <class T, class U>
Ref<T> QPCheckedCast(const Ref<U>& object)
{
    if (Ref<T> cast = objectCast<T>(object))
        return cast;
    QPEnsureCommonMessages();
    QPMessageException::raise(kQPMessageUnexpectedObject);
}
