#include "FileWrapper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileWrapperTest, HoldsAFilesContentsUnderItsName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Clip One.mov"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\0movie\xff", 7));
    }
    const Ref<FileWrapper> wrapper = FileWrapper::createWithPath(path);
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->preferredFilename(), QStringLiteral("Clip One.mov"));
    EXPECT_EQ(wrapper->regularFileContents(), QByteArray("\0movie\xff", 7));

    EXPECT_FALSE(FileWrapper::createWithPath(folder.filePath(QStringLiteral("absent"))));
    EXPECT_FALSE(FileWrapper::createWithPath(folder.path())) << "a folder is not a regular file";

    const Ref<FileWrapper> made = FileWrapper::createRegularFile(QByteArray("abc"));
    EXPECT_TRUE(made->preferredFilename().isEmpty());
    made->setPreferredFilename(QStringLiteral("x.wav"));
    EXPECT_EQ(made->preferredFilename(), QStringLiteral("x.wav"));
}
