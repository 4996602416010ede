#pragma once

// Pins the current locale for the length of a test and tells the formatters that cache it.

#include "Locale.h"

#include <QString>

#include <ostream>

/// Shows strings readably in failed expectations, with characters outside ASCII escaped.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"';
    for (QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            *out << char(c.unicode());
        else
            *out << "\\u" << std::hex << unsigned(c.unicode()) << std::dec;
    }
    *out << '"';
}

namespace datetest {

class PinnedLocale {
public:
    explicit PinnedLocale(const char* name = "en_US") : m_previous(Locale::current())
    {
        Locale::setCurrent(Locale::make(QString::fromLatin1(name)));
    }
    ~PinnedLocale() { Locale::setCurrent(m_previous); }
    PinnedLocale(const PinnedLocale&) = delete;
    PinnedLocale& operator=(const PinnedLocale&) = delete;

private:
    Ref<Locale> m_previous;
};

/// Seconds since 1 January 2001 GMT of a moment given in GMT.
double gmt(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0);

} // namespace datetest
