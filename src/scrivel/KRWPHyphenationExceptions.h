#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

/// The user's list of words hyphenated their own way, each kept with its hyphens
/// ("ta-ble-spoon"), looked up without regard to case. Main thread only.
class KRWPHyphenationExceptions {
public:
    static KRWPHyphenationExceptions& sharedExceptions();

    /// The word's hyphenation points (offsets into the word after which a hyphen stands) in the
    /// buffer, and their count; a negative value when the word is not in the list.
    int getHyphenLocations(std::vector<std::uint32_t>* locations, const QString& word) const;

    /// Adds or replaces the word given with its hyphens; words without letters are ignored.
    void addException(const QString& hyphenatedWord);
    void removeAllExceptions() { m_exceptions.clear(); }

    KRWPHyphenationExceptions(const KRWPHyphenationExceptions&) = delete;
    KRWPHyphenationExceptions& operator=(const KRWPHyphenationExceptions&) = delete;

private:
    KRWPHyphenationExceptions() = default;
    QHash<QString, std::vector<std::uint32_t>> m_exceptions;
};
