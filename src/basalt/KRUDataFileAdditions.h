#pragma once

#include <QByteArray>
#include <QString>

/// Writes the bytes into the file at the path in place (no temporary file), making a read-only
/// file of the user writable first, and flushes it to disk. Answers 0, or the system error number
/// of the step that failed (22 for a path that has no file-system form).
int smarterWriteToFile(const QByteArray& data, const QString& path);
