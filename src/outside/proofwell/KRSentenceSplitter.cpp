#include "KRSentenceSplitter.h"

#include <QChar>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <map>

struct KRSentenceSplitter::Private {
    std::map<QString, std::unique_ptr<icu::BreakIterator>> iterators;

    icu::BreakIterator* iteratorFor(const QString& language)
    {
        auto found = iterators.find(language);
        if (found != iterators.end())
            return found->second.get();
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray name = language.toUtf8();
        const icu::Locale locale = language.isEmpty() ? icu::Locale::getRoot() : icu::Locale(name.constData());
        std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createSentenceInstance(locale, status));
        if (U_FAILURE(status))
            iterator.reset();
        icu::BreakIterator* result = iterator.get();
        // A language that failed is not tried again: the root rules are as good as it gets.
        iterators.emplace(language, std::move(iterator));
        return result;
    }
};

KRSentenceSplitter::KRSentenceSplitter() : d(std::make_unique<Private>()) {}

KRSentenceSplitter::~KRSentenceSplitter() = default;

KRSentenceSplitter& KRSentenceSplitter::sharedInstance()
{
    static KRSentenceSplitter* instance = new KRSentenceSplitter;
    return *instance;
}

Range KRSentenceSplitter::rangeOfSentenceAtIndex(std::uint32_t index, const QString& string, const QString& language,
                                                 bool includeWhitespace)
{
    const auto length = std::uint32_t(string.size());
    if (length == 0 || index > length)
        return Range::notFound();
    icu::BreakIterator* iterator = d->iteratorFor(language);
    if (!iterator)
        iterator = d->iteratorFor(QString());
    if (!iterator)
        return Range::notFound();

    const icu::UnicodeString text(false, reinterpret_cast<const UChar*>(string.utf16()), int32_t(length));
    iterator->setText(text);
    const auto at = int32_t(index < length ? index : length - 1);
    int32_t end = iterator->following(at);
    if (end == icu::BreakIterator::DONE)
        end = int32_t(length);
    int32_t start = iterator->preceding(at + 1);
    if (start == icu::BreakIterator::DONE)
        start = 0;
    // The iterator keeps pointing at the text it was given; leave it on one that stays.
    static const icu::UnicodeString empty;
    iterator->setText(empty);

    if (!includeWhitespace) {
        while (end > start && QChar(string.at(end - 1)).isSpace())
            --end;
    }
    return {std::uint32_t(start), std::uint32_t(end - start)};
}
