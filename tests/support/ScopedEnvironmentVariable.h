#pragma once

// One environment variable of the process, put back as it was when a test ends.

#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

/// Remembers whether the variable was set, and to what, and restores exactly that: a variable
/// that was unset is unset again rather than left empty.
class ScopedEnvironmentVariable {
public:
    explicit ScopedEnvironmentVariable(const char* name)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
    }
    ScopedEnvironmentVariable(const char* name, const QByteArray& value) : ScopedEnvironmentVariable(name)
    {
        qputenv(m_name, value);
    }
    ~ScopedEnvironmentVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

} // namespace testsupport
