#include "TextBreakLocator.h"

#include <unicode/ubrk.h>
#include <unicode/utypes.h>

struct TextBreakLocator::Engine {
    UBreakIterator* iterator = nullptr;
    ~Engine()
    {
        if (iterator)
            ubrk_close(iterator);
    }
};

TextBreakLocator::TextBreakLocator(Type type, std::unique_ptr<Engine> engine)
    : m_type(type), m_engine(std::move(engine))
{
}

TextBreakLocator::~TextBreakLocator() = default;

std::unique_ptr<TextBreakLocator> TextBreakLocator::create(Type type, const QString& locale, int* status)
{
    UBreakIteratorType kind = UBRK_WORD;
    if (type == Type::Line)
        kind = UBRK_LINE;
    else if (type == Type::Character)
        kind = UBRK_CHARACTER;
    else if (type == Type::Sentence)
        kind = UBRK_SENTENCE;
    const QByteArray name = locale.toUtf8();
    UErrorCode error = U_ZERO_ERROR;
    auto engine = std::make_unique<Engine>();
    engine->iterator = ubrk_open(kind, name.isEmpty() ? "" : name.constData(), nullptr, 0, &error);
    if (status)
        *status = U_FAILURE(error) ? int(error) : 0;
    if (U_FAILURE(error) || !engine->iterator)
        return nullptr;
    return std::unique_ptr<TextBreakLocator>(new TextBreakLocator(type, std::move(engine)));
}

int TextBreakLocator::findBreak(const char16_t* units, std::uint32_t length, std::uint32_t offset, unsigned options,
                                std::uint32_t* breakOffset) const
{
    if (offset > length || (length > 0 && !units) || length > std::uint32_t(INT32_MAX))
        return BadArgument;
    const bool backwards = options & Backwards;
    if ((backwards && offset == 0) || (!backwards && offset == length))
        return NoBreak;
    std::lock_guard lock(m_mutex);
    UErrorCode error = U_ZERO_ERROR;
    static const UChar empty = 0;
    ubrk_setText(m_engine->iterator, length ? reinterpret_cast<const UChar*>(units) : &empty, std::int32_t(length),
                 &error);
    if (U_FAILURE(error))
        return int(error);
    const std::int32_t found = backwards ? ubrk_preceding(m_engine->iterator, std::int32_t(offset))
                                         : ubrk_following(m_engine->iterator, std::int32_t(offset));
    // Let go of the caller's units: the iterator must not point at them once we return.
    ubrk_setText(m_engine->iterator, &empty, 0, &error);
    if (found == UBRK_DONE)
        return NoBreak;
    if (breakOffset)
        *breakOffset = std::uint32_t(found);
    return 0;
}
