#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

/// The proof-reading framework's hyphenator: where a word may break with a hyphen, from the TeX
/// patterns of libhyphen's dictionaries ("hyph_<language>.dic" in the dictionary folders). One
/// shared instance; dictionaries are loaded on first use of their language and kept. Thread-safe.
class KRHyphenator {
public:
    static KRHyphenator& sharedInstance();

    /// The hyphenation points of the word in the language ("en_US"; "en-US" and "en" are found
    /// too): offsets into the word, in UTF-16 units and ascending, after which a hyphen may stand.
    /// Answers their count, and replaces the buffer's contents with them; 0 (and an empty buffer)
    /// for a language without a dictionary, a word that is not letters of one piece, or one too
    /// short to break. `outString`, when given, receives the word with "-" at every point.
    int getHyphenLocations(std::vector<std::uint32_t>* locations, const QString& word, QString* outString,
                           const QString& language);

    /// Whether a dictionary for the language is installed.
    bool hasLanguage(const QString& language);
    /// Folders searched for dictionaries, in order; the system's ("/usr/share/hyphen") by default.
    void setDictionaryFolders(const std::vector<QString>& folders);

    KRHyphenator(const KRHyphenator&) = delete;
    KRHyphenator& operator=(const KRHyphenator&) = delete;

private:
    KRHyphenator();
    ~KRHyphenator();

    struct Private;
    std::unique_ptr<Private> d;
};
