#include "KRDMutableArrayMediaStream.h"

#include "KRDMediaStreamImageEntryInfo.h"
#include "TessaryArchiveTestSupport.h"

#include "KRRImageBinary.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"

#include "Exception.h"
#include "IndexSet.h"
#include "MutableArray.h"
#include "Number.h"
#include "String.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

Ref<KRRImageBinary> streamTestPicture(int width)
{
    QImage picture(width, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return KRRImageBinary::unsharedImageBinaryWithData(png, QStringLiteral("p.png"), 0, nullptr);
}

/// A stream of `count` picture entries, each picture as wide as its position plus one.
Ref<KRDMutableArrayMediaStream> streamOf(std::uint32_t count)
{
    Ref<KRDMutableArrayMediaStream> stream = KRDMutableArrayMediaStream::initWithStylesheet(nullptr);
    Ref<MutableArray> entries = MutableArray::make();
    for (std::uint32_t i = 0; i < count; ++i)
        entries->addObject(KRDMediaStreamImageEntryInfo::initWithImageBinary(streamTestPicture(int(i) + 1).get(),
                                                                            nullptr, nullptr, nullptr));
    EXPECT_EQ(stream->insertEntries(*entries, 0), count);
    return stream;
}

int widthAt(const KRDMutableArrayMediaStream& stream, std::uint32_t index)
{
    auto* entry = dynamic_cast<KRDMediaStreamImageEntryInfo*>(stream.entryAtIndex(index));
    return entry ? int(entry->imageBinary()->naturalImageSize().width) : -1;
}

} // namespace

TEST(KRDMutableArrayMediaStreamTest, HoldsAtMostFiveHundredEntries)
{
    const Ref<KRDMutableArrayMediaStream> full = streamOf(499);
    EXPECT_EQ(full->maxInsertCount(), 1u);
    const Ref<MutableArray> two = MutableArray::make();
    for (int i = 0; i < 2; ++i)
        two->addObject(KRDMediaStreamImageEntryInfo::initWithImageBinary(streamTestPicture(9).get(), nullptr, nullptr,
                                                                        nullptr));
    EXPECT_EQ(full->insertEntries(*two, 499), 1u) << "cut to what fits";
    EXPECT_EQ(full->entryCount(), 500u);
    EXPECT_EQ(full->maxInsertCount(), 0u);
    EXPECT_EQ(full->insertEntries(*two, 0), 0u);
    EXPECT_EQ(full->entryCount(), 500u);
}

TEST(KRDMutableArrayMediaStreamTest, InsertsAndRemovesAtIndexes)
{
    const Ref<KRDMutableArrayMediaStream> stream = streamOf(5);
    const Ref<KRDMutableArrayMediaStream> source = streamOf(3);
    const Ref<MutableArray> three = MutableArray::make();
    for (std::uint32_t i = 0; i < 3; ++i)
        three->addObject(Ref<Object>::retain(source->entryAtIndex(i)));
    EXPECT_EQ(stream->insertEntries(*three, 2), 3u);
    std::vector<int> widths;
    for (std::uint32_t i = 0; i < stream->entryCount(); ++i)
        widths.push_back(widthAt(*stream, i));
    EXPECT_EQ(widths, (std::vector<int>{1, 2, 1, 2, 3, 3, 4, 5}));

    stream->removeEntriesAtIndexes(*IndexSet::fromIndexes({1, 3, 40}));
    widths.clear();
    for (std::uint32_t i = 0; i < stream->entryCount(); ++i)
        widths.push_back(widthAt(*stream, i));
    EXPECT_EQ(widths, (std::vector<int>{1, 1, 3, 3, 4, 5}));
    EXPECT_EQ(stream->entryAtIndex(6), nullptr);

    EXPECT_THROW(stream->insertEntries(*three, 7), Exception) << "an index past the end";
    EXPECT_EQ(stream->entryCount(), 6u);
}

TEST(KRDMutableArrayMediaStreamTest, PicturesBecomeEntriesAndOtherObjectsAreSkipped)
{
    const Ref<KRDMutableArrayMediaStream> stream = streamOf(0);
    const Ref<Array> objects = Array::make({streamTestPicture(4), String::make(QStringLiteral("no picture")),
                                            streamTestPicture(6)});
    const Ref<MutableArray> entries = stream->entriesForPasteboardObjects(*objects, nullptr, nullptr, nullptr, 10);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->count(), 2u);
    EXPECT_EQ(stream->insertEntries(*entries, 0), 2u);
    EXPECT_EQ(widthAt(*stream, 0), 4);
    EXPECT_EQ(widthAt(*stream, 1), 6);

    const Ref<MutableArray> limited = stream->entriesForPasteboardObjects(*objects, nullptr, nullptr, nullptr, 1);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->count(), 1u);
    EXPECT_FALSE(stream->entriesForPasteboardObjects(*objects, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(stream->entriesForPasteboardObjects(*Array::make(), nullptr, nullptr, nullptr, 5));
}

TEST(KRDMutableArrayMediaStreamTest, ItsStylesheetPropertiesAndPlaceholderMarkAreArchived)
{
    tessarytest::ensureTessaryArchiving();
    if (!kraxmlHasNameForClass(KRSStylesheet::staticClass()))
        KRSInitArchivingClassToElementNameMappings();
    const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
    const Ref<KRDMutableArrayMediaStream> stream = KRDMutableArrayMediaStream::initWithStylesheet(sheet.get());
    stream->setValueForProperty(Number::fromInt(1), KRDPhotoSizeProperty);
    stream->setValueForProperty(Number::fromBool(true), KRDAllowCommentsProperty);
    stream->setIsPlaceholder(true);
    const QByteArray text = tessarytest::writeArchivedObject(*stream, "picture-stream", 92008102400ULL);
    EXPECT_TRUE(text.contains("kr:placeholder=\"true\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("<kr:entries")) << "an empty list is still written";

    const Ref<KRDMutableArrayMediaStream> read = tessarytest::readArchived<KRDMutableArrayMediaStream>(text);
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_TRUE(read->isPlaceholder());
    EXPECT_EQ(read->entryCount(), 0u);
    ASSERT_TRUE(read->stylesheet());
    struct Expected {
        const QString& key;
        int value;
    };
    // The keys written come back; one a stored stream lacks takes its default.
    const QRegularExpression contributorPair(
        QStringLiteral("<kra:pair><kra:key kra:string=\"showContributor\"[^/]*/><kra:value[^/]*/></kra:pair>"));
    const QByteArray withoutContributor = QString::fromUtf8(text).remove(contributorPair).toUtf8();
    ASSERT_NE(withoutContributor, text) << text.toStdString();
    const Ref<KRDMutableArrayMediaStream> older = tessarytest::readArchived<KRDMutableArrayMediaStream>(withoutContributor);
    ASSERT_TRUE(older);
    for (const Expected& expected : {Expected{KRDPhotoSizeProperty, 1}, Expected{KRDAllowCommentsProperty, 1},
                                     Expected{KRDShowContributorProperty, 1}, Expected{KRDAllowContributionProperty, 0},
                                     Expected{KRDShowCommentIndicationProperty, 1}}) {
        SCOPED_TRACE(expected.key.toStdString());
        for (KRDMutableArrayMediaStream* candidate : {read.get(), older.get()}) {
            const Ref<Number> value = objectCast<Number>(candidate->valueForProperty(expected.key));
            ASSERT_TRUE(value);
            EXPECT_EQ(value->intValue(), expected.value);
        }
    }

    // Entries kept elsewhere are not written; a stream without its stylesheet is no stream.
    const QByteArray external = tessarytest::writeArchivedObject(
        *stream, "picture-stream", 92008102400ULL,
        [](KRAXMLArchiver& archiver) { archiver.setMetadata(Number::fromBool(true), kMDArchiveExternalStreamEntries); });
    EXPECT_FALSE(external.contains("<kr:entries")) << external.toStdString();
    const QByteArray withoutSheet
        = QString::fromUtf8(text)
              .remove(QRegularExpression(QStringLiteral("<kr:stylesheet[ >].*</kr:stylesheet>"),
                                         QRegularExpression::DotMatchesEverythingOption))
              .toUtf8();
    ASSERT_NE(withoutSheet, text);
    EXPECT_FALSE(tessarytest::readArchived<KRDMutableArrayMediaStream>(withoutSheet));
}
