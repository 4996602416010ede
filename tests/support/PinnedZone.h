#pragma once

// The process's time zone (the TZ environment) pinned for the length of a test.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testsupport {

/// Puts the process in a time zone for one test and restores the previous one.
class PinnedZone {
public:
    explicit PinnedZone(const char* zone)
    {
        if (const char* previous = std::getenv("TZ"))
            m_previous = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~PinnedZone()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    PinnedZone(const PinnedZone&) = delete;
    PinnedZone& operator=(const PinnedZone&) = delete;

private:
    std::optional<std::string> m_previous;
};

} // namespace testsupport
