#include "KREDataDownscaling.h"

#include "RZImageBinaryAdditions.h"
#include "RZThreadedJobManager.h"

#include "KRUCryptoKey.h"
#include "KREData.h"
#include "KREDataManager.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(KREDataDownscalingTest, OnlyJPEGFilesAreReencodedAndGiveTheirDataNewContents)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const float limit = optimizedImageMaxDimension();
    ASSERT_GT(limit, 0.0f);
    QImage picture(int(limit) + 480, (int(limit) + 480) / 2, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QByteArray jpeg = encoded(picture, "JPEG");
    const QByteArray png = encoded(QImage(picture.size(), QImage::Format_RGB32), "PNG");

    const struct {
        const char* name;
        QByteArray bytes;
        bool replaced;
    } cases[] = {
        {"big.jpg", jpeg, true},
        {"BIG.JPEG", jpeg, true},
        {"photo.png", jpeg, false}, // JPEG bytes under another name stay as they are
        {"fake.jpg", png, false},
        {"broken.jpg", jpeg.left(64), false},
    };
    const Ref<KREDataManager> manager = KREDataManager::create();
    const Ref<RZThreadedJobManager> jobs = RZThreadedJobManager::create();
    std::vector<Ref<KREData>> datas;
    for (const auto& test : cases) {
        const QString path = QDir(folder.path()).filePath(QString::fromUtf8(test.name));
        testsupport::writeFile(path, test.bytes);
        const Ref<KREData> data = manager->dataFromFilePath(path, QString::fromUtf8(test.name), false);
        ASSERT_TRUE(data) << test.name;
        datas.push_back(data);
        replaceDataWithDownscaledImageWithJobManager(*data, *jobs);
    }
    jobs->completeOutstandingJobs();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& test = cases[i];
        const QString path = QDir(folder.path()).filePath(QString::fromUtf8(test.name));
        const QByteArray now = testsupport::fileContents(path);
        if (!test.replaced) {
            EXPECT_EQ(now, test.bytes) << test.name;
            continue;
        }
        EXPECT_NE(now, test.bytes) << test.name;
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << test.name;
        EXPECT_EQ(reader.size(), QSize(int(limit), int(limit) / 2)) << test.name;
        EXPECT_EQ(datas[i]->data(), now) << test.name;
    }
}

} // namespace
