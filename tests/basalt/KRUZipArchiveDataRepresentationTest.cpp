#include "KRUZipArchiveDataRepresentation.h"

#include "KRUBufferedInputStreamProtocol.h"
#include "KRUCryptoKey.h"
#include "KRUFileDataRepresentation.h"
#include "KRUInputStream.h"
#include "KRUZipArchiveFileDataRepresentation.h"
#include "KRUZipArchiveMemoryDataRepresentation.h"
#include "StreamTestSupport.h"

#include "Data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace streamtest;

TEST(KRUZipArchiveDataRepresentationTest, RangesMustLieWithinTheData)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bytes"));
    const QByteArray bytes = pattern(100);
    writeFile(path, bytes);
    const Ref<Data> data = Data::make(bytes);
    const Ref<KRUZipArchiveFileDataRepresentation> file = KRUZipArchiveFileDataRepresentation::create(path);
    const Ref<KRUZipArchiveMemoryDataRepresentation> memory = KRUZipArchiveMemoryDataRepresentation::create(data);

    for (const KRUZipArchiveDataRepresentation* representation :
         {static_cast<const KRUZipArchiveDataRepresentation*>(file.get()),
          static_cast<const KRUZipArchiveDataRepresentation*>(memory.get())}) {
        SCOPED_TRACE(representation->objectClass().name().toStdString());
        EXPECT_EQ(representation->dataLength(), 100);
        EXPECT_EQ(readAll(*representation->inputStreamWithOffset(10, 20), 7), bytes.mid(10, 20));
        EXPECT_EQ(readAll(*representation->bufferedInputStreamWithOffset(100, 0), 7), QByteArray());
        const std::pair<std::int64_t, std::int64_t> bad[] = {{-1, 1}, {0, -1}, {0, 101}, {90, 11}};
        for (const auto& [offset, length] : bad) {
            const Raised raised = raisedBy([&] { representation->inputStreamWithOffset(offset, length); });
            EXPECT_EQ(raised.name, QStringLiteral("NSInvalidArgumentException"));
            EXPECT_EQ(raised.reason, QStringLiteral("Bad input stream range."));
        }
    }

    EXPECT_TRUE(file->hasSameLocationAs(KRUZipArchiveFileDataRepresentation::create(path).get()));
    EXPECT_TRUE(file->hasSameLocationAs(KRUFileDataRepresentation::create(path).get()));
    EXPECT_FALSE(file->hasSameLocationAs(memory.get()));
    EXPECT_TRUE(memory->hasSameLocationAs(KRUZipArchiveMemoryDataRepresentation::create(data).get()));
    EXPECT_FALSE(memory->hasSameLocationAs(KRUZipArchiveMemoryDataRepresentation::create(Data::make(bytes)).get()));
    EXPECT_FALSE(file->isEncrypted());
}
