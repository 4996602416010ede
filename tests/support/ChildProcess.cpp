#include "ChildProcess.h"

#include <QProcess>

namespace testsupport {

int runChildProcess(const QString& program, const QStringList& arguments, QByteArray* output,
                    const QString& workingDirectory)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child reads the test's own standard input, as a tool run from the shell would.
    child.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!workingDirectory.isEmpty())
        child.setWorkingDirectory(workingDirectory);
    child.start(program, arguments);
    if (!child.waitForStarted(-1)) {
        if (output)
            output->clear();
        return 127;
    }
    child.waitForFinished(-1);
    if (output)
        *output = child.readAll();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

} // namespace testsupport
