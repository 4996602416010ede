#include "RZStringPublishingAdditions.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace rzpublishing {

// Transliterators are costly to build and not safe to share between threads, so each is made
// once and used under one lock.
struct FTPTransliteration {
    std::unique_ptr<icu::Transliterator> toLatin;
    std::unique_ptr<icu::Transliterator> stripped;
    std::mutex mutex;
};

std::unique_ptr<icu::Transliterator> makeTransliterator(const char* id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        return nullptr;
    return made;
}

FTPTransliteration& ftpTransliteration()
{
    static FTPTransliteration* shared = [] {
        auto* made = new FTPTransliteration;
        made->toLatin = makeTransliterator("Any-Latin");
        made->stripped = makeTransliterator("NFD; [\\u007f-\\uffff] Remove;");
        return made;
    }();
    return *shared;
}

} // namespace rzpublishing

using namespace rzpublishing;

QString transliterateToASCIIForPublishingToFTPServer(const QString& text)
{
    icu::UnicodeString working(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    {
        FTPTransliteration& transliteration = ftpTransliteration();
        std::lock_guard lock(transliteration.mutex);
        if (transliteration.toLatin)
            transliteration.toLatin->transliterate(working);
        if (transliteration.stripped)
            transliteration.stripped->transliterate(working);
    }
    // The removal set of the second transform names code points up to U+FFFF only, so a
    // character beyond the basic plane (an emoji) would survive it; an FTP name must be ASCII.
    QString result = QStringLiteral("");
    result.reserve(working.length());
    for (int32_t i = 0; i < working.length(); ++i) {
        const UChar unit = working.charAt(i);
        if (unit < 0x7F)
            result.append(QChar(unit));
    }
    return result;
}
