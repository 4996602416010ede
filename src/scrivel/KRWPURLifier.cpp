#include "KRWPURLifier.h"

#include "URL.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QRegularExpression& fullPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:(?:https?|ftp|file)://[^\\s<>\"]+|mailto:[^\\s<>\"@]+@[^\\s<>\"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& partialPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\w@./:])(?:(www\\.[^\\s<>\"]+\\.[^\\s<>\"]+)|([\\w.+-]+@[\\w-]+(?:\\.[\\w-]+)+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

/// The match's length without punctuation that ends a sentence or closes around it.
int trimmedLength(const QString& text)
{
    int length = int(text.size());
    static const QString trailing = QStringLiteral(".,:;!?)]}'\"\u2019\u201D");
    while (length > 0 && trailing.contains(text.at(length - 1)))
        --length;
    return length;
}

} // namespace

std::vector<KRWPURLifier::Match> KRWPURLifier::urlMatchesForString(const QString& string, Range range,
                                                                   bool includePartialURLs)
{
    std::vector<Match> matches;
    if (range.location >= std::uint32_t(string.size()))
        return matches;
    const std::uint32_t end = std::min<std::uint32_t>(range.location + range.length, std::uint32_t(string.size()));
    const QString text = string.mid(int(range.location), int(end - range.location));

    auto add = [&](int start, const QString& found, const QString& prefix) {
        const int length = trimmedLength(found);
        if (length == 0)
            return;
        const QUrl url(prefix + found.left(length), QUrl::StrictMode);
        if (!url.isValid())
            return;
        matches.push_back({Range{range.location + std::uint32_t(start), std::uint32_t(length)}, URL::make(url)});
    };
    for (auto it = fullPattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        add(int(match.capturedStart()), match.captured(), QString());
    }
    if (includePartialURLs) {
        for (auto it = partialPattern().globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            const int start = int(match.capturedStart());
            // Inside an address already found: not a second one.
            const bool covered = std::any_of(matches.begin(), matches.end(), [&](const Match& m) {
                return range.location + std::uint32_t(start) >= m.range.location
                       && range.location + std::uint32_t(start) < m.range.location + m.range.length;
            });
            if (covered)
                continue;
            const bool web = !match.captured(1).isEmpty();
            add(start, match.captured(), web ? QStringLiteral("http://") : QStringLiteral("mailto:"));
        }
        std::sort(matches.begin(), matches.end(),
                  [](const Match& a, const Match& b) { return a.range.location < b.range.location; });
    }
    return matches;
}
