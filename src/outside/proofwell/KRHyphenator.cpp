#include "KRHyphenator.h"

#include <QDir>
#include <QFile>

#include <hyphen.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// "en-US" and "en_us" alike become "en_US".
QString hyphenatorNormalizedLanguage(const QString& language)
{
    QString normalized = language.trimmed();
    normalized.replace(u'-', u'_');
    const qsizetype split = normalized.indexOf(u'_');
    if (split < 0)
        return normalized.toLower();
    return normalized.left(split).toLower() + normalized.mid(split).toUpper();
}

// A language names a dictionary file, so it may hold only letters, digits and underscores: a
// document's language property must not reach files outside the dictionary folders (a "/" or
// "..") or turn into a wildcard of the folder listing ("*", "?", "[").
bool hyphenatorIsSafeLanguage(const QString& language)
{
    if (language.isEmpty() || language.size() > 32 || !language.front().isLetter())
        return false;
    return std::all_of(language.begin(), language.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

bool hyphenatorIsWordCharacter(QChar c)
{
    return c.isLetter() || c.isMark();
}

} // namespace

struct KRHyphenator::Private {
    std::mutex mutex;
    std::vector<QString> folders{QStringLiteral("/usr/share/hyphen")};
    // Loaded dictionaries by normalized language; null where none is installed.
    std::map<QString, HyphenDict*> dictionaries;

    ~Private() { clear(); }

    void clear()
    {
        for (auto& [language, dictionary] : dictionaries)
            if (dictionary)
                hnj_hyphen_free(dictionary);
        dictionaries.clear();
    }

    QString pathFor(const QString& language) const
    {
        for (const QString& folder : folders) {
            const QDir dir(folder);
            const QString exact = dir.filePath(QStringLiteral("hyph_%1.dic").arg(language));
            if (QFile::exists(exact))
                return exact;
            if (!language.contains(u'_')) {
                // A bare language takes the first of its countries' dictionaries.
                const QStringList any = dir.entryList({QStringLiteral("hyph_%1_*.dic").arg(language)}, QDir::Files, QDir::Name);
                if (!any.isEmpty())
                    return dir.filePath(any.first());
            }
        }
        return QString();
    }

    // Call locked.
    HyphenDict* dictionary(const QString& language)
    {
        const QString normalized = hyphenatorNormalizedLanguage(language);
        if (!hyphenatorIsSafeLanguage(normalized))
            return nullptr;
        auto found = dictionaries.find(normalized);
        if (found != dictionaries.end())
            return found->second;
        HyphenDict* loaded = nullptr;
        const QString path = pathFor(normalized);
        if (!path.isEmpty())
            loaded = hnj_hyphen_load(QFile::encodeName(path).constData());
        dictionaries[normalized] = loaded;
        return loaded;
    }
};

KRHyphenator::KRHyphenator() : d(std::make_unique<Private>()) {}

KRHyphenator::~KRHyphenator() = default;

KRHyphenator& KRHyphenator::sharedInstance()
{
    // Never destroyed: words may be hyphenated while the process winds down.
    static KRHyphenator* hyphenator = new KRHyphenator;
    return *hyphenator;
}

void KRHyphenator::setDictionaryFolders(const std::vector<QString>& folders)
{
    std::lock_guard lock(d->mutex);
    d->folders = folders;
    d->clear();
}

bool KRHyphenator::hasLanguage(const QString& language)
{
    std::lock_guard lock(d->mutex);
    return d->dictionary(language) != nullptr;
}

int KRHyphenator::getHyphenLocations(std::vector<std::uint32_t>* locations, const QString& word, QString* outString,
                                     const QString& language)
{
    if (locations)
        locations->clear();
    if (outString)
        *outString = word;
    if (word.size() < 2 || !std::all_of(word.begin(), word.end(), hyphenatorIsWordCharacter))
        return 0;
    const QString lower = word.toLower();
    // Patterns are lower case; a word whose lower-case form has another length cannot be mapped back.
    if (lower.size() != word.size())
        return 0;
    const QByteArray utf8 = lower.toUtf8();
    // The UTF-16 length of the word up to and including the character each byte belongs to.
    std::vector<std::uint32_t> unitsThrough(std::size_t(utf8.size()), 0);
    {
        std::uint32_t units = 0;
        qsizetype byte = 0;
        for (qsizetype i = 0; i < lower.size(); ++i) {
            const bool pair = lower[i].isHighSurrogate() && i + 1 < lower.size();
            const QString character = lower.mid(i, pair ? 2 : 1);
            units += pair ? 2 : 1;
            const qsizetype bytes = character.toUtf8().size();
            for (qsizetype b = 0; b < bytes && byte < utf8.size(); ++b)
                unitsThrough[std::size_t(byte++)] = units;
            if (pair)
                ++i;
        }
    }

    std::vector<std::uint32_t> points;
    {
        std::lock_guard lock(d->mutex);
        HyphenDict* dictionary = d->dictionary(language);
        if (!dictionary)
            return 0;
        std::vector<char> hyphens(std::size_t(utf8.size()) + 5, 0);
        char** rep = nullptr;
        int* pos = nullptr;
        int* cut = nullptr;
        const int failed = hnj_hyphen_hyphenate3(dictionary, utf8.constData(), int(utf8.size()), hyphens.data(), nullptr,
                                                 &rep, &pos, &cut, 2, 2, 2, 2);
        if (rep) {
            for (qsizetype i = 0; i < utf8.size(); ++i)
                std::free(rep[i]);
            std::free(rep);
        }
        std::free(pos);
        std::free(cut);
        if (failed)
            return 0;
        // An odd value after a byte allows a hyphen there; never after the word's last character.
        for (qsizetype i = 0; i + 1 < utf8.size(); ++i)
            if ((hyphens[std::size_t(i)] & 1) && unitsThrough[std::size_t(i)] != unitsThrough[std::size_t(i) + 1])
                points.push_back(unitsThrough[std::size_t(i)]);
    }
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (outString) {
        QString hyphenated;
        std::uint32_t from = 0;
        for (std::uint32_t point : points) {
            hyphenated += word.mid(from, point - from) + u'-';
            from = point;
        }
        *outString = hyphenated + word.mid(from);
    }
    if (locations)
        *locations = points;
    return int(points.size());
}
