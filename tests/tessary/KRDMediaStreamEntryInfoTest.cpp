#include "KRDMediaStreamEntryInfo.h"

#include "KRDMediaStreamImageEntryInfo.h"
#include "TessaryArchiveTestSupport.h"

#include "KRRImageBinary.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRWPFrame.h"
#include "KRWPLayoutStyle.h"
#include "KRWPStorage.h"

#include "KRArchivingUtils.h"
#include "KREData.h"

#include "Dictionary.h"
#include "String.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr KRAVersion kCurrentVersion = 92008102400ULL;

/// A stylesheet with the text styles a caption needs.
KRSStylesheet& captionStylesheet()
{
    static KRSStylesheet* const sheet = [] {
        tessarytest::ensureTessaryArchiving();
        if (!kraxmlHasNameForClass(KRSStylesheet::staticClass()))
            KRSInitArchivingClassToElementNameMappings();
        Ref<KRSStylesheet> made = KRSStylesheet::make();
        KRWPLayoutStyle::ensureStylesInStylesheet(made.get(), true, false);
        return made.leak();
    }();
    return *sheet;
}

Ref<KRRImageBinary> entryTestPicture(int width)
{
    QImage picture(width, 3, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return KRRImageBinary::unsharedImageBinaryWithData(png, QStringLiteral("e.png"), 0, nullptr);
}

Ref<KRDMediaStreamImageEntryInfo> captionedEntry(int width, const QString& caption)
{
    KRSStylesheet& sheet = captionStylesheet();
    Ref<KRDMediaStreamImageEntryInfo> entry = KRDMediaStreamImageEntryInfo::initWithImageBinary(
        entryTestPicture(width).get(), sheet.styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier()), nullptr,
        nullptr);
    if (entry)
        entry->setDescriptionString(caption);
    return entry;
}

} // namespace

TEST(KRDMediaStreamEntryInfoTest, ACaptionIsATextBoxThatRefusesAttachmentsAndRoundTrips)
{
    const Ref<KRDMediaStreamImageEntryInfo> entry = captionedEntry(7, QStringLiteral("Sunset over the bay"));
    ASSERT_TRUE(entry && entry->wpFrame() && entry->wpFrame()->storage());
    EXPECT_EQ(entry->wpFrame()->owner(), entry.get());
    EXPECT_TRUE(entry->wpFrame()->isLayoutDisabled()) << "until a grid gives it text services";
    EXPECT_EQ(entry->wpFrame()->storage()->wpKind(), KRWPStorageKindTextBox);
    EXPECT_EQ(entry->wpFrame()->storage()->shouldDisallowElementKinds() & 0x5F, 0x5Fu);
    entry->setDescriptionString(QStringLiteral("Sunset"));
    EXPECT_EQ(entry->descriptionString(), QStringLiteral("Sunset")) << "the whole caption is replaced";

    const QByteArray text = tessarytest::writeArchivedObject(*entry, "picture-stream-entry", kCurrentVersion);
    EXPECT_FALSE(text.contains("metadata")) << "no metadata, no element: " << text.toStdString();
    const Ref<KRDMediaStreamImageEntryInfo> read = tessarytest::readArchived<KRDMediaStreamImageEntryInfo>(text);
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_EQ(read->descriptionString(), QStringLiteral("Sunset"));
    ASSERT_TRUE(read->imageBinary() && read->imageBinary()->data());
    EXPECT_EQ(read->imageBinary()->data()->displayName(), QStringLiteral("e.png"));
    ASSERT_TRUE(read->wpFrame());
    EXPECT_EQ(read->wpFrame()->owner(), read.get());
    EXPECT_FALSE(read->hasGUID());
}

TEST(KRDMediaStreamEntryInfoTest, TheIdentifierIsMadeOnceAndKeptInTheArchive)
{
    const Ref<KRDMediaStreamImageEntryInfo> entry = captionedEntry(2, QStringLiteral("Quay"));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->hasGUID());
    const QString guid = entry->GUID();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(guid)
                    .hasMatch())
        << guid.toStdString();
    EXPECT_TRUE(entry->hasGUID());
    EXPECT_EQ(entry->GUID(), guid);

    const QByteArray text = tessarytest::writeArchivedObject(*entry, "picture-stream-entry", kCurrentVersion);
    EXPECT_TRUE(text.contains("metadata")) << text.toStdString();
    const Ref<KRDMediaStreamImageEntryInfo> read = tessarytest::readArchived<KRDMediaStreamImageEntryInfo>(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->hasGUID());
    EXPECT_EQ(read->GUID(), guid);
    EXPECT_EQ(read->descriptionString(), QStringLiteral("Quay"));
}

TEST(KRDMediaStreamEntryInfoTest, AnEntryWithoutItsCaptionOrItsPictureIsNoEntry)
{
    const Ref<KRDMediaStreamImageEntryInfo> entry = captionedEntry(3, QStringLiteral("Gone"));
    ASSERT_TRUE(entry);
    const QByteArray text = tessarytest::writeArchivedObject(*entry, "picture-stream-entry", kCurrentVersion);
    const QRegularExpression caption(QStringLiteral("<kr:text[ >].*</kr:text>"),
                                     QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression picture(QStringLiteral("<kr:image-data[^>]*/>"));
    ASSERT_TRUE(caption.match(QString::fromUtf8(text)).hasMatch()) << text.toStdString();
    ASSERT_TRUE(picture.match(QString::fromUtf8(text)).hasMatch()) << text.toStdString();
    for (const QRegularExpression* part : {&caption, &picture}) {
        SCOPED_TRACE(part->pattern().toStdString());
        const QByteArray without = QString::fromUtf8(text).remove(*part).toUtf8();
        EXPECT_FALSE(tessarytest::readArchived<KRDMediaStreamImageEntryInfo>(without)) << without.toStdString();
    }
}

TEST(KRDMediaStreamEntryInfoTest, AnOlderWholePictureAndAStoredThumbnailAreRead)
{
    const Ref<KRDMediaStreamImageEntryInfo> entry = captionedEntry(5, QStringLiteral("Pier"));
    ASSERT_TRUE(entry);
    const QString text
        = QString::fromUtf8(tessarytest::writeArchivedObject(*entry, "picture-stream-entry", kCurrentVersion));
    const QRegularExpression picture(QStringLiteral("<kr:image-data ([^>]*)/>"));
    const QRegularExpressionMatch data = picture.match(text);
    ASSERT_TRUE(data.hasMatch()) << text.toStdString();
    const QString attributes = data.captured(1);
    const QString dataID
        = QRegularExpression(QStringLiteral("kra:ID=\"([^\"]+)\"")).match(attributes).captured(1);
    ASSERT_FALSE(dataID.isEmpty()) << attributes.toStdString();
    // The older form held the whole image binary; a thumbnail is an image binary of its own.
    const QString wholePicture = QStringLiteral("<kr:binary kra:ID=\"KRRImageBinary-9\"><kr:data %1/></kr:binary>"
                                                "<kr:thumbnail kra:ID=\"KRRImageBinary-8\">"
                                                "<kr:size kra:w=\"2\" kra:h=\"1\"/><kr:data-ref kra:IDREF=\"%2\"/>"
                                                "</kr:thumbnail>")
                                     .arg(attributes, dataID);
    const QString older = QString(text).replace(picture, wholePicture);
    ASSERT_NE(older, text);
    const Ref<KRDMediaStreamImageEntryInfo> read
        = tessarytest::readArchived<KRDMediaStreamImageEntryInfo>(older.toUtf8());
    ASSERT_TRUE(read) << older.toStdString();
    ASSERT_TRUE(read->imageBinary() && read->imageBinary()->data());
    EXPECT_EQ(read->imageBinary()->data()->displayName(), QStringLiteral("e.png"));
    EXPECT_EQ(read->descriptionString(), QStringLiteral("Pier"));
    ASSERT_TRUE(read->thumbnailBinary());

    // Written again, the picture takes the current form and the thumbnail stays.
    const QByteArray again = tessarytest::writeArchivedObject(*read, "picture-stream-entry", kCurrentVersion);
    EXPECT_TRUE(again.contains("<kr:image-data")) << again.toStdString();
    EXPECT_FALSE(again.contains("<kr:binary")) << again.toStdString();
    EXPECT_TRUE(again.contains("<kr:thumbnail")) << again.toStdString();
    EXPECT_FALSE(text.contains("<kr:thumbnail")) << "an entry without one writes none";
}
