#pragma once

// Helpers that the test executables of every library share.

#include "Log.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>

namespace testsupport {

/// Collects the log's lines for the length of a test.
class CapturedLog {
public:
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    /// Whole lines, date to line feed.
    QStringList lines() const;
    /// The message part of each line: what follows "date process[pid] ", without the line feed.
    QStringList messages() const;

private:
    LogSink m_previous;
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

/// The message part of one log line.
QString messageOfLogLine(const QString& line);

/// Writes the bytes as the whole file, made (with the folders it needs) or replaced; fails the
/// test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
/// The whole file, or "<unreadable>" when it cannot be opened.
QByteArray fileContents(const QString& path);

/// The C library's text for an errno value in the locale the process runs in, as the error
/// reasons that end in the system's text carry it: users read their system's errors in its language.
QString systemErrorText(int error);

/// Test executables run as a unit-test harness: a failed expectation reported to the assertion
/// handler raises an "AssertionFailure" exception, so tests can expect it. Inside this scope the
/// handler behaves as it does in the program (logs, then lets the caller go on).
class AssertionsAsInProgram {
public:
    AssertionsAsInProgram();
    ~AssertionsAsInProgram();
    AssertionsAsInProgram(const AssertionsAsInProgram&) = delete;
    AssertionsAsInProgram& operator=(const AssertionsAsInProgram&) = delete;
};

/// Registers (or removes) the class whose presence tells the assertion handler that a harness runs.
void setTestHarnessPresent(bool present);

} // namespace testsupport
