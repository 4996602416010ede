#include "KRSentenceSplitter.h"

#include "TextBreakLocator.h"

#include <QChar>

#include <map>

struct KRSentenceSplitter::Private {
    std::map<QString, std::unique_ptr<TextBreakLocator>> locators;

    const TextBreakLocator* locatorFor(const QString& language)
    {
        auto found = locators.find(language);
        if (found != locators.end())
            return found->second.get();
        // A language that failed is not tried again: the root rules are as good as it gets.
        return locators.emplace(language, TextBreakLocator::create(TextBreakLocator::Type::Sentence, language))
            .first->second.get();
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
    const TextBreakLocator* locator = d->locatorFor(language);
    if (!locator)
        locator = d->locatorFor(QString());
    if (!locator)
        return Range::notFound();

    const auto* units = reinterpret_cast<const char16_t*>(string.utf16());
    const std::uint32_t at = index < length ? index : length - 1;
    // The ends of the text stand in where no break is found.
    std::uint32_t end = length;
    if (locator->findBreak(units, length, at, 0, &end) != 0)
        end = length;
    std::uint32_t start = 0;
    if (locator->findBreak(units, length, at + 1, TextBreakLocator::Backwards, &start) != 0)
        start = 0;

    if (!includeWhitespace) {
        while (end > start && QChar(string.at(qsizetype(end) - 1)).isSpace())
            --end;
    }
    return {start, end - start};
}
