#include "KRUFileDataRepresentation.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUHFSUtils.h"
#include "KRUInputStream.h"
#include "KRUMemoryDataRepresentation.h"
#include "KRUMemoryInputStream.h"

#include "Data.h"
#include "Exception.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using streamtest::fileContents;
using streamtest::writeFile;

/// Everything the stream holds; the stream is closed afterwards.
QByteArray readAll(const Ref<KRUInputStream>& stream)
{
    const QByteArray result = streamtest::readAll(*stream, 1000);
    stream->close();
    return result;
}

ino_t inodeOf(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

Ref<KRUCryptoKey> keyFor(const char* passphrase)
{
    return KRUCryptoKey::createAes128KeyFromPassphrase(passphrase, std::uint32_t(qstrlen(passphrase)), 1000);
}

Ref<KRUDataRepresentation> memory(const QByteArray& bytes)
{
    return KRUMemoryDataRepresentation::create(Data::make(bytes));
}

/// A representation that promises more bytes than its stream gives.
class ShortSource : public KRUDataRepresentation {
public:
    std::int64_t dataLength() const override { return 100; }
    Ref<KRUInputStream> inputStream() const override
    {
        return KRUMemoryInputStream::create(Data::make(QByteArray(10, 'x')));
    }
};

class KRUFileDataRepresentationTest : public ::testing::Test {
protected:
    QString filePath(const QString& name) const { return QDir(m_folder.path()).canonicalPath() + QLatin1Char('/') + name; }
    QTemporaryDir m_folder;
};
} // namespace

TEST_F(KRUFileDataRepresentationTest, DescribesAPlainFile)
{
    const QString path = filePath(QStringLiteral("image.png"));
    writeFile(path, "0123456789");
    Ref<KRUFileDataRepresentation> file = KRUFileDataRepresentation::create(path);
    EXPECT_EQ(file->path(), path);
    EXPECT_TRUE(file->isReadable());
    EXPECT_FALSE(file->isEncrypted());
    EXPECT_EQ(file->dataLength(), 10);
    EXPECT_EQ(file->encodedLength(), 10);
    EXPECT_EQ(readAll(file->inputStream()), QByteArray("0123456789"));
    EXPECT_EQ(file->description(),
              QStringLiteral("<KRUFileDataRepresentation 0x%1: path %2>").arg(quintptr(file.get()), 0, 16).arg(path));
    EXPECT_TRUE(file->isEqual(memory("0123456789").get()));
    EXPECT_FALSE(file->isEqual(memory("0123456780").get()));
    EXPECT_EQ(KRUCryptoUtils::sha256HashFromStorage(file.get()),
              KRUCryptoUtils::sha256HashFromData(QByteArray("0123456789")));
}

TEST_F(KRUFileDataRepresentationTest, FollowsARenameUntilANewFileTakesTheOldName)
{
    const QString path = filePath(QStringLiteral("movie.mov"));
    const QString renamed = filePath(QStringLiteral("movie renamed.mov"));
    writeFile(path, "old");
    Ref<KRUFileDataRepresentation> file = KRUFileDataRepresentation::create(path);
    ASSERT_EQ(::rename(QFile::encodeName(path).constData(), QFile::encodeName(renamed).constData()), 0);
    EXPECT_EQ(file->path(), renamed);
    EXPECT_EQ(readAll(file->inputStream()), QByteArray("old"));

    // Renamed again, and a new file put in its place before anyone asked: the place wins.
    const QString third = filePath(QStringLiteral("third.mov"));
    ASSERT_EQ(::rename(QFile::encodeName(renamed).constData(), QFile::encodeName(third).constData()), 0);
    writeFile(renamed, "new");
    EXPECT_EQ(file->path(), renamed);
    EXPECT_EQ(readAll(file->inputStream()), QByteArray("new"));
}

TEST_F(KRUFileDataRepresentationTest, FindsANameCutTo31Characters)
{
    const QString fullName = QStringLiteral("a-very-long-file-name-of-forty-chars.jpg");
    ASSERT_EQ(fullName.size(), 40);
    const QString cut = filePath(fullName.left(31));
    writeFile(cut, "short");
    Ref<KRUFileDataRepresentation> file = KRUFileDataRepresentation::create(filePath(fullName));
    EXPECT_EQ(file->path(), cut);
    EXPECT_EQ(readAll(file->inputStream()), QByteArray("short"));
}

TEST_F(KRUFileDataRepresentationTest, MissingFilesAndFoldersAreUnreadable)
{
    for (const QString& path : {filePath(QStringLiteral("missing")), QDir(m_folder.path()).canonicalPath()}) {
        SCOPED_TRACE(path.toStdString());
        Ref<KRUFileDataRepresentation> file = KRUFileDataRepresentation::create(path);
        EXPECT_TRUE(file->path().isNull());
        EXPECT_FALSE(file->isReadable());
        EXPECT_EQ(file->encodedLength(), 0);
        EXPECT_EQ(file->hash(), 0u);
        EXPECT_FALSE(file->isEqual(memory(QByteArray()).get()));
        EXPECT_FALSE(file->inputStream());
    }
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    Ref<KRUFileDataRepresentation> nilPath = KRUFileDataRepresentation::create(QString());
    EXPECT_TRUE(log.lines().join(QString()).contains(QStringLiteral("Invalid parameter not satisfying: path != nil")));
    EXPECT_FALSE(nilPath->isReadable());
}

TEST_F(KRUFileDataRepresentationTest, EncryptedCopyReadsBackAsThePlaintext)
{
    const QByteArray content = QByteArray("secret document data ").repeated(1000);
    const QString path = filePath(QStringLiteral("data.bin"));
    Ref<KRUCryptoKey> key = keyFor("pass");
    Ref<KRUFileDataRepresentation> copy = KRUFileDataRepresentation::createWithCopyOfData(memory(content), path, key);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEncrypted());
    EXPECT_EQ(copy->dataLength(), content.size());
    EXPECT_EQ(copy->encodedLength(), content.size() + 48 - content.size() % 16);
    EXPECT_EQ(QFileInfo(path).size(), copy->encodedLength());
    EXPECT_FALSE(fileContents(path).contains("secret document"));
    EXPECT_EQ(readAll(copy->inputStream()), content);
    EXPECT_TRUE(copy->isEqual(memory(content).get()));

    // A plain copy of the encrypted one is the plaintext.
    const QString plainPath = filePath(QStringLiteral("plain.bin"));
    Ref<KRUFileDataRepresentation> plain = KRUFileDataRepresentation::createWithCopyOfData(copy, plainPath);
    EXPECT_EQ(fileContents(plainPath), content);
    EXPECT_FALSE(plain->isEncrypted());

    EXPECT_FALSE(KRUFileDataRepresentation::createWithCopyOfData(nullptr, path));
}

TEST_F(KRUFileDataRepresentationTest, CopyOntoItselfWithTheSameKeyWritesNothing)
{
    const QString path = filePath(QStringLiteral("same.bin"));
    writeFile(path, "keep me");
    const ino_t inode = inodeOf(path);
    Ref<KRUFileDataRepresentation> file = KRUFileDataRepresentation::create(path);
    Ref<KRUFileDataRepresentation> copy = KRUFileDataRepresentation::createWithCopyOfData(file, path);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), file.get());
    EXPECT_EQ(inodeOf(path), inode);
    EXPECT_EQ(fileContents(path), QByteArray("keep me"));
    EXPECT_TRUE(copy->hasSameLocationAs(file.get()));

    // With another key the file is rewritten, encrypted, from what it held.
    Ref<KRUCryptoKey> key = keyFor("k");
    Ref<KRUFileDataRepresentation> encrypted = KRUFileDataRepresentation::createWithCopyOfData(file, path, key);
    EXPECT_EQ(encrypted->encodedLength(), 48);
    EXPECT_EQ(readAll(encrypted->inputStream()), QByteArray("keep me"));
}

TEST_F(KRUFileDataRepresentationTest, FailedOrShortCopiesLeaveTheDestinationAsItWas)
{
    try {
        KRUFileDataRepresentation::createWithCopyOfData(memory("x"), filePath(QStringLiteral("no/such/folder/file")));
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("KRUFileOpenError"));
    }

    const QString path = filePath(QStringLiteral("short.bin"));
    writeFile(path, "previous");
    try {
        KRUFileDataRepresentation::createWithCopyOfData(Ref<KRUDataRepresentation>::adopt(new ShortSource), path);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("KRUFileWriteError"));
    }
    EXPECT_EQ(fileContents(path), QByteArray("previous"));
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("short.bin")})
        << "the partial copy beside it is gone";
}

TEST_F(KRUFileDataRepresentationTest, ACopyOntoItsOwnSourceKeepsTheOnlyCopyWhenItFails)
{
    // The encrypted file claims more plaintext than it holds, so re-writing it in the clear
    // comes out short.
    const QByteArray content = QByteArray("the only copy ").repeated(100);
    const QString path = filePath(QStringLiteral("only.bin"));
    Ref<KRUCryptoKey> key = keyFor("only");
    KRUFileDataRepresentation::createWithCopyOfData(memory(content), path, key);
    const QByteArray encrypted = fileContents(path);
    Ref<KRUFileDataRepresentation> claiming = KRUFileDataRepresentation::create(path, key, content.size() + 1);

    try {
        KRUFileDataRepresentation::createWithCopyOfData(claiming, path);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("KRUFileWriteError"));
    }
    EXPECT_EQ(fileContents(path), encrypted);
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("only.bin")});
}

TEST_F(KRUFileDataRepresentationTest, TheSameFileUnderAnotherSpellingOfItsPathIsNotRewritten)
{
    const QString path = filePath(QStringLiteral("spelt.bin"));
    writeFile(path, "keep me");
    // A second name of the same file shows a rewrite: the new file would not be behind it.
    const QString link = filePath(QStringLiteral("link.bin"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    QDir(m_folder.path()).mkdir(QStringLiteral("sub"));
    const QString spellings[] = {link, filePath(QStringLiteral("sub/../spelt.bin")), filePath(QStringLiteral("./spelt.bin"))};
    for (const QString& spelling : spellings) {
        SCOPED_TRACE(spelling.toStdString());
        Ref<KRUFileDataRepresentation> copy =
            KRUFileDataRepresentation::createWithCopyOfData(KRUFileDataRepresentation::create(spelling), path);
        ASSERT_TRUE(copy);
        EXPECT_EQ(inodeOf(path), inodeOf(link));
        EXPECT_EQ(fileContents(path), QByteArray("keep me"));
    }
}

TEST_F(KRUFileDataRepresentationTest, KeysAreIdenticalOnlyAsObjects)
{
    const QString path = filePath(QStringLiteral("k.bin"));
    writeFile(path, QByteArray(48, 'z'));
    Ref<KRUCryptoKey> key = keyFor("same");
    Ref<KRUFileDataRepresentation> plain = KRUFileDataRepresentation::create(path);
    Ref<KRUFileDataRepresentation> keyed = KRUFileDataRepresentation::create(path, key, 0);
    EXPECT_TRUE(plain->isCryptoKeyIdenticalToKey(nullptr));
    EXPECT_FALSE(plain->isCryptoKeyIdenticalToKey(key.get()));
    EXPECT_FALSE(keyed->isCryptoKeyIdenticalToKey(nullptr));
    EXPECT_TRUE(keyed->isCryptoKeyIdenticalToKey(key.get()));
    EXPECT_FALSE(keyed->isCryptoKeyIdenticalToKey(keyFor("same").get()));
    EXPECT_EQ(keyed->dataLength(), 0);
    EXPECT_EQ(keyed->encodedLength(), 48);
    EXPECT_EQ(KRUFileDataRepresentation::create(path, -1, nullptr, 5)->dataLength(), 48); // no key: the file's size
}

TEST_F(KRUFileDataRepresentationTest, ReadsThroughASharedDescriptorWithoutClosingIt)
{
    const QString path = filePath(QStringLiteral("package.zip"));
    writeFile(path, "package bytes");
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    {
        Ref<KRUFileDataRepresentation> file = KRUFileDataRepresentation::create(path, descriptor);
        // The open descriptor is used, so the content stays readable when the path goes away.
        (void)file->encodedLength();
        ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(readAll(file->inputStream()), QByteArray("package bytes"));
        EXPECT_EQ(readAll(file->inputStream()), QByteArray("package bytes"));
    }
    EXPECT_NE(::fcntl(descriptor, F_GETFD), -1);
    ::close(descriptor);
}

TEST_F(KRUFileDataRepresentationTest, TypeCodesAndFolders)
{
    const QString path = filePath(QStringLiteral("typed.txt"));
    writeFile(path, "t");
    Ref<KRUFileDataRepresentation> file = KRUFileDataRepresentation::create(path);
    EXPECT_EQ(file->fileType(), 0u);
    file->setFileType(fourCharCode("TEXT"));
    EXPECT_EQ(file->fileType(), fourCharCode("TEXT"));
    OSType stored = 0;
    if (FSGetTypeAndCreator(path, &stored, nullptr) == FileStatus::NoError && stored != 0) {
        EXPECT_EQ(stored, fourCharCode("TEXT"));
        EXPECT_EQ(KRUFileDataRepresentation::create(path)->fileType(), fourCharCode("TEXT"));
    }

    FSRef folder;
    ASSERT_EQ(KRUHFSPathToFSRef(m_folder.path(), &folder), FileStatus::NoError);
    EXPECT_TRUE(file->isInDirectory(&folder));
    QTemporaryDir other;
    FSRef otherFolder;
    ASSERT_EQ(KRUHFSPathToFSRef(other.path(), &otherFolder), FileStatus::NoError);
    EXPECT_FALSE(file->isInDirectory(&otherFolder));
}
