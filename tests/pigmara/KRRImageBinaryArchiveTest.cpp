#include "KRRImageBinary.h"

#include "PigmaraArchiveTestSupport.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KREData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

Ref<KRRImageBinary> imageBinaryArchiveTestPicture(const QByteArray& bytes, const QString& name)
{
    return KRRImageBinary::imageBinaryWithData(KREData::createWithNSData(bytes, name, 0).get());
}

QByteArray imageBinaryArchiveTestElement(const QByteArray& content)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<kr:binary xmlns:kra=\"") + KRANamespaceURI + "\" xmlns:kr=\""
        + KeyrackNamespaceURI + "\" kra:ID=\"binary-1\">" + content + "</kr:binary>";
}

} // namespace

TEST(KRRImageBinaryTest, PicturesOfEqualBytesAreEqual)
{
    Ref<KRRImageBinary> dot = imageBinaryArchiveTestPicture("GIF89a-dot", QStringLiteral("dot.gif"));
    Ref<KRRImageBinary> again = imageBinaryArchiveTestPicture("GIF89a-dot", QStringLiteral("other.gif"));
    Ref<KRRImageBinary> star = imageBinaryArchiveTestPicture("GIF89a-star", QStringLiteral("dot.gif"));
    EXPECT_TRUE(dot->isEqual(dot.get()));
    EXPECT_TRUE(dot->isEqual(again.get()));
    EXPECT_EQ(dot->hash(), again->hash());
    EXPECT_FALSE(dot->isEqual(star.get()));
    EXPECT_FALSE(dot->isEqual(nullptr));
    EXPECT_FALSE(dot->isEqual(dot->data())) << "a data file is no picture";
}

TEST(KRRImageBinaryTest, IsItsOwnElementHoldingItsDataFile)
{
    pigmaratest::ensurePigmaraArchiving();
    Ref<Object> made = KRRImageBinary::staticClass().createInstance();
    ASSERT_TRUE(made) << "the unarchiver can make one";
    // The drawable model names the element; here the test does.
    if (!kraxmlClassForName("binary"))
        kraxmlRegisterClassNamePair(KRRImageBinary::staticClass(), "binary");
    Ref<KRRImageBinary> dot = imageBinaryArchiveTestPicture("GIF89a-dot", QStringLiteral("dot.gif"));
    const QByteArray text = pigmaratest::writeArchivedObject(*dot, "binary", KRACurrentArchivedVersions);
    EXPECT_TRUE(text.contains("<kr:data ")) << text.constData();
    Ref<KRRImageBinary> back = pigmaratest::readArchived<KRRImageBinary>(text);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->data());
    EXPECT_EQ(back->data()->displayName(), QStringLiteral("dot.gif"));

    for (const QByteArray& content : {QByteArray(), QByteArray("<kr:size kra:w=\"3\" kra:h=\"4\"/>")}) {
        SCOPED_TRACE(content.constData());
        testsupport::CapturedLog log;
        EXPECT_FALSE(pigmaratest::readArchived<KRRImageBinary>(imageBinaryArchiveTestElement(content)));
        EXPECT_TRUE(log.messages().join(u'\n').contains(
            QStringLiteral("Initializing image binary, could not get data.  Returning nil.")));
    }
}
