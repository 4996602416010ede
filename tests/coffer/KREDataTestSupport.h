#pragma once

// Helpers that the data-file tests share.

#include "KREDataManagerHost.h"

#include "KRULog.h"

#include "String.h"
#include "UserDefaults.h"
#include "ScopedLogLevel.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace kretest {

using ::ScopedLogLevel;

/// A document at a path, in a folder package unless told otherwise.
class TestHost : public KREDataManagerHost {
public:
    explicit TestHost(QString path = QString()) : path(std::move(path)) {}
    QString fileName() const override { return path; }
    bool isSingleFileFormat() const override { return singleFile; }
    bool shouldAllwaysEncodeDataChecksums() const override { return checksums; }

    QString path;
    bool singleFile = false;
    bool checksums = false;
};

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace kretest
