#include "TestSupport.h"
#include "ScopedLocale.h"

#include "Object.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <clocale>
#include <cstring>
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

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray fileContents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString systemErrorText(int error)
{
    return QString::fromUtf8(std::strerror(error));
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

ScopedCLocale::ScopedCLocale(const char* name) : m_previous(std::setlocale(LC_ALL, nullptr))
{
    EXPECT_NE(std::setlocale(LC_ALL, name), nullptr) << "the machine has no locale " << name;
}

ScopedCLocale::~ScopedCLocale()
{
    std::setlocale(LC_ALL, m_previous.constData());
}

} // namespace testsupport
