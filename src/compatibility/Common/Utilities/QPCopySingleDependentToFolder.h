#pragma once

#include "QPCopySingleDependent.h"

#include "Object.h"

/// Copies the dependents that lie inside the source folder (every one without a source folder)
/// into the destination folder under their own names.
///
/// A file of that name already in the destination is used only when its contents equal the
/// source's; otherwise nothing is copied and the movie keeps pointing at the original, since
/// pointing it at an unrelated file would change what the movie plays.
class QPCopySingleDependentToFolder : public Object, public QPCopySingleDependent {
    TV_OBJECT(QPCopySingleDependentToFolder)
public:
    static Ref<QPCopySingleDependentToFolder> create(const QString& sourceFolder, const QString& destinationFolder);

    QString copySingleDependent(const QString& path) override;

protected:
    QPCopySingleDependentToFolder(const QString& sourceFolder, const QString& destinationFolder)
        : m_srcDir(sourceFolder), m_dstDir(destinationFolder) {}
    ~QPCopySingleDependentToFolder() override;

private:
    QString m_srcDir;
    QString m_dstDir;
};
