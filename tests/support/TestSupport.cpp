#include "TestSupport.h"

#include "Object.h"

#include <memory>

namespace testsupport {

CapturedLog::CapturedLog()
{
    m_previous = setLogSink([this](const QString& line) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.append(line);
    });
}

CapturedLog::~CapturedLog()
{
    setLogSink(std::move(m_previous));
}

QStringList CapturedLog::lines() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

QStringList CapturedLog::messages() const
{
    QStringList result;
    for (const QString& line : lines())
        result.append(messageOfLogLine(line));
    return result;
}

QString messageOfLogLine(const QString& line)
{
    const qsizetype start = line.indexOf(QStringLiteral("] "));
    QString message = line.mid(start + 2);
    if (message.endsWith(u'\n'))
        message.chop(1);
    return message;
}

namespace {
std::unique_ptr<Class>& harnessClass()
{
    static std::unique_ptr<Class> record;
    return record;
}
} // namespace

void setTestHarnessPresent(bool present)
{
    if (present && !harnessClass())
        harnessClass() = std::make_unique<Class>("SenTestCase", &Object::staticClass());
    else if (!present)
        harnessClass().reset();
}

AssertionsAsInProgram::AssertionsAsInProgram()
{
    setTestHarnessPresent(false);
}

AssertionsAsInProgram::~AssertionsAsInProgram()
{
    setTestHarnessPresent(true);
}

} // namespace testsupport
