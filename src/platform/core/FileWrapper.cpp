#include "FileWrapper.h"

#include <QFile>
#include <QFileInfo>

TV_DEFINE_CLASS(FileWrapper, Object)

FileWrapper::~FileWrapper() = default;

Ref<FileWrapper> FileWrapper::createRegularFile(const QByteArray& contents)
{
    return Ref<FileWrapper>::adopt(new FileWrapper(contents));
}

Ref<FileWrapper> FileWrapper::createWithPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    Ref<FileWrapper> wrapper = createRegularFile(file.readAll());
    wrapper->setPreferredFilename(QFileInfo(path).fileName());
    return wrapper;
}
