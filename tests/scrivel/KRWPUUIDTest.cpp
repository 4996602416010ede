#include "KRWPUUID.h"

#include "ScrivelArchiveSupport.h"

#include "KRACommon.h"

#include "Exception.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QString kSpelledUUID = QStringLiteral("01234567-89AB-CDEF-FEDC-BA9876543210");

} // namespace

TEST(KRWPUUIDTest, ACopyIsEqualWithTheSameHashAndAStringIsNot)
{
    Ref<KRWPUUID> uuid = KRWPUUID::create();
    Ref<Object> copy = uuid->copy();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), uuid.get());
    EXPECT_TRUE(uuid->isEqual(copy.get()));
    EXPECT_EQ(uuid->hash(), copy->hash());
    EXPECT_FALSE(uuid->isEqual(String::make(uuid->stringRepresentation()).get()));
    EXPECT_FALSE(uuid->isEqual(nullptr));
    EXPECT_FALSE(KRWPUUID::createWithUUID(QUuid())->isEqual(uuid.get())) << "none given: a new identifier";
}

TEST(KRWPUUIDTest, TheStringFormIsUpperCaseAndReadsBackInEitherCase)
{
    Ref<KRWPUUID> uuid = KRWPUUID::createWithString(kSpelledUUID.toLower());
    EXPECT_EQ(uuid->stringRepresentation(), kSpelledUUID);
    EXPECT_TRUE(KRWPUUID::createWithString(kSpelledUUID)->isEqual(uuid.get()));
    // The hash is the ELF hash of the 16 bytes, the same in every run.
    EXPECT_EQ(uuid->hash(), 142028208u);
    EXPECT_TRUE(uuid->description().endsWith(QStringLiteral("{") + kSpelledUUID + QStringLiteral("}")));

    Ref<KRWPUUID> random = KRWPUUID::create();
    EXPECT_TRUE(KRWPUUID::createWithString(random->stringRepresentation())->isEqual(random.get()));
}

TEST(KRWPUUIDTest, AStringThatIsNoIdentifierRaises)
{
    try {
        KRWPUUID::createWithString(QStringLiteral("not an identifier"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Failed to create uuid"));
    }
}

TEST(KRWPUUIDTest, ArchivesAsTheUidAttribute)
{
    scriveltest::ValueDocument document;
    Ref<KRWPUUID> uuid = KRWPUUID::createWithString(kSpelledUUID);
    const QByteArray written = document.write(uuid.get());
    EXPECT_TRUE(written.contains("kr:uid=\"" + kSpelledUUID.toUtf8() + "\"")) << written.constData();
    Ref<Object> read = document.roundTrip(uuid.get());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(uuid.get()));
}

TEST(KRWPUUIDTest, AMissingOrMalformedUidIsLoggedAndReadsAsNone)
{
    const struct {
        const char* what;
        QByteArray attributes;
        const char* logged;
    } rows[] = {
        {"missing", ">", "KRWPUUID attribute not found"},
        {"malformed", "kr:uid=\"0123-not-hex\">", "KRWPUUID attribute not valid"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        scriveltest::ValueDocument document;
        testsupport::CapturedLog log;
        Ref<Object> read;
        EXPECT_NO_THROW(read = document.read(scriveltest::ValueDocument::wrap(row.attributes), KRWPUUID::staticClass()));
        EXPECT_FALSE(read);
        EXPECT_TRUE(log.messages().join(QStringLiteral("\n")).contains(QString::fromUtf8(row.logged)));
    }
    scriveltest::ValueDocument document;
    Ref<Object> read = document.read(scriveltest::ValueDocument::wrap("kr:uid=\"" + kSpelledUUID.toLower().toUtf8() + "\">"),
                                     KRWPUUID::staticClass());
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<KRWPUUID*>(read.get())->stringRepresentation(), kSpelledUUID);
}

TEST(KRWPUUIDTest, DocumentsTooOldForIdentifiersRaise)
{
    scriveltest::ValueDocument document;
    QByteArray old = scriveltest::ValueDocument::wrap("kr:uid=\"" + kSpelledUUID.toUtf8() + "\">");
    // Versions of that age are stored without their generation digit.
    old.replace("kr:version=\"92008102400\"", "kr:version=\"2005080399\"");
    try {
        document.read(old, KRWPUUID::staticClass());
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.reason(), QStringLiteral("Unexpected version"));
    }
}
