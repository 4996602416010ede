#pragma once

#include "Range.h"

#include "Object.h"

#include <QString>

#include <vector>

class URL;

/// Finds what in a text reads as a link: addresses with a scheme ("http://", "https://",
/// "ftp://", "mailto:", "file://") and, when partial ones are asked for, addresses without one
/// ("www.example.com", "name@example.com"), which get "http://" or "mailto:" in front.
class KRWPURLifier {
public:
    struct Match {
        Range range;
        Ref<URL> url;
    };
    /// The matches inside the range of the string, in order; a trailing full stop, comma,
    /// colon, semicolon, closing bracket or quotation mark is not taken as part of an address.
    static std::vector<Match> urlMatchesForString(const QString& string, Range range, bool includePartialURLs);
};
