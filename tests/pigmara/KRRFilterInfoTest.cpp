#include "KRRFilterInfo.h"
#include "KRRFilteredImage.h"
#include "KRRIXFilterDescriptor.h"
#include "KRRIXFilterInfo.h"
#include "KRRImageBinary.h"

#include "PigmaraArchiveTestSupport.h"
#include "TestSupport.h"

#include "KREData.h"
#include "KRArchivingUtils.h"

#include "Color.h"
#include "Exception.h"
#include "Number.h"

#include <QImage>
#include <QBuffer>

#include <gtest/gtest.h>

namespace {

constexpr KRAVersion kFilterInfoTestVersion = 92008102400ULL;

Ref<KRRImageBinary> filterInfoTestBinary()
{
    QImage image(4, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return KRRImageBinary::unsharedImageBinaryWithData(buffer.data(), QStringLiteral("blue.png"), 0, nullptr);
}

/// Numbers get their element name from the text library's registration in the program.
void filterInfoTestRegisterNumbers()
{
    pigmaratest::ensurePigmaraArchiving();
    if (!kraxmlClassForName("number"))
        kraxmlRegisterClassNamePair(Number::staticClass(), "number");
}

} // namespace

TEST(KRRFilterInfoTest, BuiltInDescriptorsAreSharedAndReadBackAsThemselves)
{
    filterInfoTestRegisterNumbers();
    KRRIXFilterDescriptor* shadow = KRRIXFilterDescriptor::dropShadowDescriptor();
    KRRIXFilterDescriptor* reflection = KRRIXFilterDescriptor::reflectionDescriptor();
    ASSERT_TRUE(shadow && reflection);
    EXPECT_NE(shadow, reflection);
    EXPECT_EQ(KRRIXFilterDescriptor::descriptorWithFilterClassName(QStringLiteral("KRIUDropShadow")), shadow);
    EXPECT_EQ(KRRIXFilterDescriptor::descriptorWithFilterClassName(QStringLiteral("KRIUReflection")), reflection);
    EXPECT_FALSE(KRRIXFilterDescriptor::descriptorWithFilterClassName(QStringLiteral("KRIUNoSuchFilter")));

    Ref<KRRFilterInfo> info = KRRFilterInfo::filterInfoWithDescriptor(shadow);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isKindOfClass(KRRIXFilterInfo::staticClass()));
    info->setIsVisible(false);
    info->setValueForKey(Number::fromFloat(12.5f), QStringLiteral("inputDistance"));
    info->setValueForKey(Color::calibratedRGB(1, 0, 0, 0.5f), QStringLiteral("inputColor"));

    const QByteArray text = pigmaratest::writeArchivedObject(*info, "filter", kFilterInfoTestVersion);
    EXPECT_TRUE(text.contains("kr:filterClassName=\"KRIUDropShadow\"")) << text.constData();
    EXPECT_TRUE(text.contains("kr:filter_visibility=\"false\"")) << text.constData();
    Ref<KRRFilterInfo> read = pigmaratest::readArchived<KRRIXFilterInfo>(text);
    ASSERT_TRUE(read) << text.constData();
    EXPECT_EQ(read->descriptor(), shadow) << "the shared descriptor, not a new one";
    EXPECT_FALSE(read->isVisible());
    EXPECT_TRUE(read->isEqual(info.get()));
    EXPECT_FLOAT_EQ(objectCast<Number>(read->valueForKey(QStringLiteral("inputDistance")))->floatValue(), 12.5f);

    // A visible filter writes no visibility; an unknown filter name yields nothing.
    info->setIsVisible(true);
    EXPECT_FALSE(pigmaratest::writeArchivedObject(*info, "filter", kFilterInfoTestVersion).contains("filter_visibility"));
    QByteArray unknown = text;
    unknown.replace("KRIUDropShadow", "KRIUNoSuchFilter");
    EXPECT_FALSE(pigmaratest::readArchived<KRRIXFilterInfo>(unknown));
}

TEST(KRRFilterInfoTest, ValuesFallBackToDefaultsAndCopiesAreIndependent)
{
    Ref<KRRFilterInfo> info = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::reflectionDescriptor());
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(info->overriddenValues());
    ASSERT_TRUE(info->valueForKey(QStringLiteral("inputOpacity")));
    EXPECT_FALSE(info->valueForKey(QStringLiteral("inputNothing")));

    info->setValueForKey(Number::fromFloat(0.25f), QStringLiteral("inputOpacity"));
    Ref<KRRFilterInfo> copy = objectCast<KRRFilterInfo>(info->copy());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isKindOfClass(KRRIXFilterInfo::staticClass()));
    EXPECT_TRUE(copy->isEqual(info.get()));
    EXPECT_EQ(copy->descriptor(), info->descriptor());

    copy->setValueForKey(Number::fromFloat(0.75f), QStringLiteral("inputOpacity"));
    EXPECT_FALSE(copy->isEqual(info.get()));
    EXPECT_FLOAT_EQ(objectCast<Number>(info->valueForKey(QStringLiteral("inputOpacity")))->floatValue(), 0.25f)
        << "the copy has values of its own";

    // A value equal to the default compares like no value at all; forgetting brings the default back.
    copy->setValueForKey(nullptr, QStringLiteral("inputOpacity"));
    Ref<KRRFilterInfo> plain = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::reflectionDescriptor());
    EXPECT_TRUE(copy->isEqual(plain.get()));
    EXPECT_FALSE(plain->isEqual(KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::dropShadowDescriptor()).get()));
    EXPECT_FALSE(KRRFilterInfo::filterInfoWithDescriptor(nullptr));
}

TEST(KRRFilteredImageTest, UsesPassOnlyTheFirstAndLastTransitionsToThePicture)
{
    Ref<KRRImageBinary> binary = filterInfoTestBinary();
    ASSERT_TRUE(binary);
    Ref<KRRFilteredImage> image = KRRFilteredImage::create(binary.get(), nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->filteredImage(), binary.get()) << "no adjustment is applied";

    image->incrementUsageCount();
    image->incrementUsageCount();
    EXPECT_EQ(image->usageCount(), 2u);
    EXPECT_EQ(binary->usageCount(), 1u);
    EXPECT_EQ(binary->data()->usageCount(), 1u);

    // A new picture takes over the use while the image is used.
    Ref<KRRImageBinary> other = filterInfoTestBinary();
    image->setUnfilteredImage(other.get());
    EXPECT_EQ(binary->usageCount(), 0u);
    EXPECT_EQ(other->usageCount(), 1u);

    image->decrementUsageCount();
    EXPECT_EQ(other->usageCount(), 1u);
    image->decrementUsageCount();
    EXPECT_EQ(other->usageCount(), 0u);
    EXPECT_EQ(other->data()->usageCount(), 0u);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    image->decrementUsageCount();
    EXPECT_EQ(image->usageCount(), 0u);
    EXPECT_EQ(other->usageCount(), 0u);
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("whose usage count is 0")));
}

TEST(KRRFilteredImageTest, AnElementWithoutItsPictureYieldsNothing)
{
    pigmaratest::ensurePigmaraArchiving();
    Ref<KRRFilteredImage> image = KRRFilteredImage::create(filterInfoTestBinary().get(), nullptr);
    const QByteArray text = pigmaratest::writeArchivedObject(*image, "filtered-image", kFilterInfoTestVersion);
    ASSERT_TRUE(text.contains("<kr:unfiltered")) << text.constData();
    const qsizetype start = text.indexOf("<kr:unfiltered");
    const qsizetype end = text.indexOf("</kr:unfiltered>") + qsizetype(sizeof("</kr:unfiltered>") - 1);
    ASSERT_GT(end, start) << text.constData();
    QByteArray without = text;
    without.remove(start, end - start);

    testsupport::CapturedLog log;
    EXPECT_FALSE(pigmaratest::readArchived<KRRFilteredImage>(without)) << without.constData();
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("could not get unfiltered image")));
}
