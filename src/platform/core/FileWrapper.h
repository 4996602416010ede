#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

/// A file's contents in memory under the name it prefers, as documents and pasteboards hand files
/// around. Only regular files so far.
class FileWrapper : public Object {
    TV_OBJECT(FileWrapper)
public:
    static Ref<FileWrapper> createRegularFile(const QByteArray& contents);
    /// A regular file's contents and name read from the path; null when it cannot be read.
    static Ref<FileWrapper> createWithPath(const QString& path);

    const QString& preferredFilename() const noexcept { return m_preferredFilename; }
    void setPreferredFilename(const QString& name) { m_preferredFilename = name; }
    const QByteArray& regularFileContents() const noexcept { return m_contents; }

protected:
    explicit FileWrapper(const QByteArray& contents) : m_contents(contents) {}
    ~FileWrapper() override;

private:
    QByteArray m_contents;
    QString m_preferredFilename;
};
