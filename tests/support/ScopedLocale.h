#pragma once

// Tests that expect the texts of one locale pin it, so that they pass whatever locale the machine
// runs in; tests of locale-independent reading set the process's C locale on purpose.

#include "Locale.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

/// Sets the current locale for the length of a test (a change that the formatters hear of).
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

/// Sets the C library's locale (every category) for the length of a test, as LC_ALL would for the
/// process; fails the test when the machine lacks the locale (tools/setup.sh generates the ones
/// the tests use).
class ScopedCLocale {
public:
    explicit ScopedCLocale(const char* name);
    ~ScopedCLocale();
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    QByteArray m_previous;
};

} // namespace testsupport
