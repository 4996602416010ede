#include "KRWPHyphenationExceptions.h"

#include <algorithm>

KRWPHyphenationExceptions& KRWPHyphenationExceptions::sharedExceptions()
{
    static KRWPHyphenationExceptions* exceptions = new KRWPHyphenationExceptions;
    return *exceptions;
}

int KRWPHyphenationExceptions::getHyphenLocations(std::vector<std::uint32_t>* locations, const QString& word) const
{
    auto found = m_exceptions.constFind(word.toLower());
    if (found == m_exceptions.constEnd())
        return -1;
    if (locations)
        *locations = *found;
    return int(found->size());
}

void KRWPHyphenationExceptions::addException(const QString& hyphenatedWord)
{
    QString word;
    std::vector<std::uint32_t> points;
    for (QChar c : hyphenatedWord) {
        if (c == u'-') {
            // A hyphen at the start, at the end or after another one marks no point.
            if (!word.isEmpty() && (points.empty() || points.back() != std::uint32_t(word.size())))
                points.push_back(std::uint32_t(word.size()));
            continue;
        }
        word += c;
    }
    if (!points.empty() && points.back() == std::uint32_t(word.size()))
        points.pop_back();
    if (std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); }))
        return;
    m_exceptions.insert(word.toLower(), points);
}
