#include "FileReference.h"

#include "DataConsumer.h"
#include "Exception.h"
#include "FileHandle.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

using testsupport::fileContents;
using testsupport::writeFile;

TEST(FileReferenceTest, FourCharacterCodesAndStatuses)
{
    static_assert(fourCharCode("asup") == 0x61737570u);
    EXPECT_EQ(FileStatus::fromErrno(ENOENT), FileStatus::FileNotFound);
    EXPECT_EQ(FileStatus::fromErrno(EEXIST), FileStatus::DuplicateName);
    EXPECT_EQ(FileStatus::fromErrno(ENOTEMPTY), FileStatus::FolderNotEmpty);
    EXPECT_EQ(FileStatus::fromErrno(EIO), FileStatus::IOError);
    EXPECT_EQ(FileStatus::fromErrno(0), FileStatus::NoError);
}

TEST(FileReferenceTest, ExchangeSwapsTwoItemsUnderTheirNames)
{
    QTemporaryDir folder;
    const QString a = folder.filePath(QStringLiteral("a"));
    const QString b = folder.filePath(QStringLiteral("b"));
    writeFile(a, "first");
    writeFile(b, "second");
    FSRef refA;
    FSRef refB;
    ASSERT_EQ(FSPathMakeRef(QFile::encodeName(a), &refA), 0);
    ASSERT_EQ(FSPathMakeRef(QFile::encodeName(b), &refB), 0);
    EXPECT_EQ(FSCompareFSRefs(refA, refB), FileStatus::ReferencesDiffer);
    EXPECT_EQ(FSCompareFSRefs(refA, refA), 0);
    ASSERT_EQ(FSExchangeObjects(refA, refB), 0);
    EXPECT_EQ(fileContents(a), QByteArray("second"));
    EXPECT_EQ(fileContents(b), QByteArray("first"));
}

TEST(FileReferenceTest, TypeAndCreatorLiveInTheDesktopInformation)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    writeFile(path, "x");
    OSType type = 1;
    OSType creator = 1;
    ASSERT_EQ(FSGetTypeAndCreator(path, &type, &creator), 0);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(creator, 0u);
    ASSERT_EQ(FSSetTypeAndCreator(path, fourCharCode("JPEG"), fourCharCode("8BIM")), 0);
    FinderInfo info;
    ASSERT_EQ(FSGetFinderInfo(path, &info), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(info.data()), 8), QByteArray("JPEG8BIM"));
    ASSERT_EQ(FSGetTypeAndCreator(path, &type, &creator), 0);
    EXPECT_EQ(type, fourCharCode("JPEG"));
    EXPECT_EQ(creator, fourCharCode("8BIM"));
    QByteArray fork;
    EXPECT_EQ(FSReadResourceFork(path, &fork), FileStatus::EndOfFile);
    EXPECT_EQ(FSGetTypeAndCreator(folder.filePath(QStringLiteral("missing")), &type, &creator),
              FileStatus::FileNotFound);
}

TEST(FileReferenceTest, FileHandleWritesTruncatesAndCloses)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("f"));
    EXPECT_FALSE(FileHandle::forWritingAtPath(path)); // it does not create files
    writeFile(path, "0123456789");
    Ref<FileHandle> handle = FileHandle::forWritingAtPath(path);
    ASSERT_TRUE(handle);
    handle->writeData(QByteArray("ab"));
    EXPECT_EQ(handle->offsetInFile(), 2u);
    handle->truncateFileAtOffset(handle->offsetInFile());
    handle->closeFile();
    handle->closeFile();
    EXPECT_TRUE(handle->isClosed());
    EXPECT_EQ(fileContents(path), QByteArray("ab"));
    try {
        handle->writeData(QByteArray("c"));
        ADD_FAILURE() << "a closed handle wrote";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::FileHandleOperation);
    }
}

TEST(FileReferenceTest, DataConsumerReleasesItsInfoOnce)
{
    static int released;
    released = 0;
    int taken = 0;
    {
        Ref<DataConsumer> consumer = DataConsumer::create(
            &taken, {[](void* info, const void*, std::size_t count) {
                         *static_cast<int*>(info) += int(count);
                         return count;
                     },
                     [](void*) { ++released; }});
        EXPECT_EQ(consumer->putBytes("abc", 3), 3u);
        EXPECT_EQ(consumer->info(), &taken);
    }
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(released, 1);
}
