#include "QPMessageException.h"

QPMessageException::QPMessageException(Ref<QPMessageEntry> entry)
    : Exception(QStringLiteral("QPMessageException"), QString()), m_entry(std::move(entry))
{
}

QPMessageException QPMessageException::fromArguments(std::int32_t tag, const QString& format,
                                                     std::initializer_list<FormatArgument> arguments)
{
    QPEnsureCommonMessages();
    return QPMessageException(QPMessageEntry::create(tag, nullptr, format, arguments));
}

QString QPMessageException::description() const
{
    return formatted("QPMessageException: %@", m_entry ? m_entry->description() : QString());
}

Ref<QPMessageEntry> QPMessageEntryFromException(const std::exception& exception)
{
    QPEnsureCommonMessages();
    if (const auto* message = dynamic_cast<const QPMessageException*>(&exception))
        return message->getEntry();
    const auto* platform = dynamic_cast<const Exception*>(&exception);
    const bool outOfMemory = platform ? platform->name() == ExceptionName::Malloc
                                      : dynamic_cast<const std::bad_alloc*>(&exception) != nullptr;
    const QPTaggedMessageStructure* message = outOfMemory ? kQPMessageOutOfMemory : kQPMessageUnknownError;
    return QPMessageEntry::create(message->tag, nullptr, message->text, {});
}
