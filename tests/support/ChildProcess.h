#pragma once

// Running a command-line tool from a test (zip and unzip check our archives against theirs).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

/// Runs `program` (looked up on PATH) with `arguments` in `workingDirectory` (the test's own when
/// empty) until it ends, and answers its exit code: 127 when it could not be started, -1 when it
/// did not exit normally. Its standard output and error, interleaved as written, go to `output`.
int runChildProcess(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
                    const QString& workingDirectory = QString());

} // namespace testsupport
