#pragma once

#include "Range.h"

#include <QString>

#include <memory>

/// Finds sentences in text, by the sentence rules of a language (ICU's sentence breaks). One
/// shared instance serves the process; it keeps a break iterator per language and, like the
/// proofing code that asks it, is used from the main thread only.
class KRSentenceSplitter {
public:
    static KRSentenceSplitter& sharedInstance();

    /// The sentence holding the UTF-16 index of the string; an index at the very end belongs to
    /// the last sentence. With `includeWhitespace` the white space after the sentence belongs to
    /// it, else it is left off. (not-found, 0) for an empty string or an index past its end. An
    /// empty or unknown language uses the rules common to all languages.
    Range rangeOfSentenceAtIndex(std::uint32_t index, const QString& string, const QString& language,
                                 bool includeWhitespace);

    KRSentenceSplitter(const KRSentenceSplitter&) = delete;
    KRSentenceSplitter& operator=(const KRSentenceSplitter&) = delete;

private:
    KRSentenceSplitter();
    ~KRSentenceSplitter();

    struct Private;
    std::unique_ptr<Private> d;
};
