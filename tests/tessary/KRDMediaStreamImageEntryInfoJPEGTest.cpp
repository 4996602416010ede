#include "KRDMediaStreamImageEntryInfo.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// The JPEG with an Exif block whose orientation is the given one, right after its start marker.
QByteArray withExifOrientation(QByteArray jpeg, std::uint16_t orientation)
{
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                          // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);          // orientation, SHORT, count 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray("\0\0\0\0\0\0", 6);                     // value padding, no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    segment += payload;
    jpeg.insert(2, segment);
    return jpeg;
}

QImage decoded(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    return reader.read();
}

class KRDMediaStreamImageEntryInfoJPEGTest : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString path = QDir(m_folder.path()).filePath(QString::fromUtf8(name));
        testsupport::writeFile(path, bytes);
        return path;
    }
    QTemporaryDir m_folder;
};

TEST_F(KRDMediaStreamImageEntryInfoJPEGTest, TheFilesOrientationIsAppliedAndItsExifKeptUpright)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = write("turned.jpg", withExifOrientation(jpegOf(picture), 6));

    const QByteArray kept = KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(path, 0.8f, 0, false, false, 1,
                                                                                       50.0f, true, true);
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.contains(QByteArray("Exif\0\0", 6)));
    EXPECT_EQ(decoded(kept).size(), QSize(25, 50)); // upright, so no second turn when shown

    const QByteArray plain = KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(path, 0.8f, 0, false, false, 1,
                                                                                        50.0f, true, false);
    EXPECT_FALSE(plain.contains(QByteArray("Exif\0\0", 6)));
    EXPECT_EQ(decoded(plain).size(), QSize(25, 50));
}

TEST_F(KRDMediaStreamImageEntryInfoJPEGTest, TurnsFlipsAndFitsAsAsked)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    }
    const QString path = write("halves.jpg", jpegOf(picture));

    const QImage turned = decoded(
        KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(path, 0.9f, 1, false, false, 0, 0.0f, true));
    EXPECT_EQ(turned.size(), QSize(100, 200));

    const QImage flipped = decoded(
        KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(path, 0.9f, 0, true, false, 0, 0.0f, true));
    ASSERT_EQ(flipped.size(), QSize(200, 100));
    EXPECT_GT(QColor(flipped.pixel(20, 50)).blue(), 200);
    EXPECT_GT(QColor(flipped.pixel(180, 50)).red(), 200);

    // Fitting never enlarges.
    const QImage small = decoded(
        KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(path, 0.9f, 0, false, false, 1, 1000.0f, true));
    EXPECT_EQ(small.size(), QSize(200, 100));

    EXPECT_TRUE(KRDMediaStreamImageEntryInfo::transformedJPEGDataFromFile(write("text.jpg", "not a picture"), 0.9f, 0,
                                                                          false, false, 1, 10.0f, true)
                    .isEmpty());
}

} // namespace
