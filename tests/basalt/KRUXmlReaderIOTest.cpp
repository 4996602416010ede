#include "KRUXmlReaderIO.h"

#include "KRUMemoryInputStream.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"

#include "Data.h"
#include "WeakRef.h"

#include <gtest/gtest.h>

#include <libxml/xmlreader.h>

using namespace streamtest;

namespace {

class RaisingInputStream : public KRUInputStream {
    TV_OBJECT(RaisingInputStream)
public:
    static Ref<RaisingInputStream> create() { return Ref<RaisingInputStream>::adopt(new RaisingInputStream); }
    std::int64_t offset() const override { return 0; }
    std::uint32_t readToBuffer(void*, std::uint32_t) override
    {
        raiseException(QStringLiteral("KRUPReadError"), QStringLiteral("Could not pread: Input/output error"));
    }
    bool canSeek() const override { return false; }
    void seekToOffset(std::int64_t) override {}
    void disableSystemCaching() override {}
    void enableSystemCaching() override {}
    void close() override {}
    Ref<KRUInputStream> closeLocalStream() override { return nullptr; }

protected:
    RaisingInputStream() = default;
protected:
    ~RaisingInputStream() override = default;
};
TV_DEFINE_CLASS(RaisingInputStream, KRUInputStream)

} // namespace

TEST(KRUXmlReaderIOTest, TheReaderPullsItsBytesFromTheStreamAndReleasesIt)
{
    const QByteArray xml("<?xml version=\"1.0\"?><doc><page name=\"Home\"/><page name=\"News\"/></doc>");
    Ref<CountingInputStream> stream = CountingInputStream::create(KRUMemoryInputStream::create(Data::make(xml)));
    const WeakRef<CountingInputStream> weak(stream);
    Ref<CountingInputStream> forReader = stream;
    xmlTextReaderPtr reader =
        xmlReaderForIO(&KRUXmlReaderIORead, &KRUXmlReaderIOClose, forReader.leak(), nullptr, nullptr, 0);
    ASSERT_TRUE(reader);
    QStringList names;
    while (xmlTextReaderRead(reader) == 1) {
        if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT) {
            xmlChar* name = xmlTextReaderGetAttribute(reader, BAD_CAST "name");
            if (name)
                names << QString::fromUtf8(reinterpret_cast<const char*>(name));
            xmlFree(name);
        }
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Home"), QStringLiteral("News")}));
    EXPECT_GE(stream->reads, 1);
    xmlFreeTextReader(reader);
    EXPECT_EQ(stream->refCount(), 1);
    stream.reset();
    EXPECT_FALSE(weak.lock());
}

TEST(KRUXmlReaderIOTest, AnExceptionOfTheStreamBecomesAReadError)
{
    Ref<RaisingInputStream> stream = RaisingInputStream::create();
    testsupport::CapturedLog log;
    char buffer[16];
    EXPECT_EQ(KRUXmlReaderIORead(stream.get(), buffer, 16), -1);
    EXPECT_EQ(log.messages(),
              QStringList{QStringLiteral("Exception while reading XML: Could not pread: Input/output error")});
    Ref<KRUInputStream> memory = KRUMemoryInputStream::create(Data::make("abc"));
    EXPECT_EQ(KRUXmlReaderIORead(memory.get(), buffer, 16), 3);
    EXPECT_EQ(KRUXmlReaderIORead(memory.get(), buffer, 16), 0);
}
