#include "KRUStringChunker.h"
#include "KRUStringFile.h"

#include "Array.h"
#include "Dictionary.h"
#include "Null.h"
#include "PropertyList.h"
#include "String.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
/// The chunks as text: fields as they are, "-" for an empty field, "|" for a row end.
QStringList chunks(const QString& text, std::uint32_t* columns = nullptr, std::uint32_t* rows = nullptr,
                   bool quoted = true)
{
    QStringList result;
    const Ref<Array> array = KRUStringChunker::chunkArrayFromString(text, u',', quoted, columns, rows);
    for (const Ref<Object>& element : *array) {
        if (KRUStringChunkerEndOfRow::isEndOfRow(element.get()))
            result.append(QStringLiteral("|"));
        else if (element.get() == Null::null())
            result.append(QStringLiteral("-"));
        else
            result.append(objectCast<String>(element.get())->string());
    }
    return result;
}
} // namespace

TEST(KRUStringChunkerTest, FieldsRowsAndQuotes)
{
    const struct {
        const char* text;
        QStringList chunks;
    } cases[] = {
        {"a,b\n", {"a", "b", "|"}},
        {"a,,b", {"a", "-", "b", "|"}},
        {"\"x,y\",z", {"x,y", "z", "|"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\"", "|"}},
        {"a\r\nb\r\n", {"a", "|", "b", "|"}},
        {"\"one\r\ntwo\"", {"one\ntwo", "|"}},
        {"ab\"c", {"ab\"c", "|"}},
        {"\"ab\"cd", {"abcd", "|"}},
        {"", {"-", "|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chunks(QString::fromUtf8(c.text)), c.chunks);
    }
    EXPECT_EQ(chunks(QStringLiteral("\"x,y\""), nullptr, nullptr, false), QStringList({"\"x", "y\"", "|"}));
}

TEST(KRUStringChunkerTest, CountsRowsAndTheWidestRow)
{
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    chunks(QStringLiteral("a,b\nc\nd,e,f\n"), &columns, &rows);
    EXPECT_EQ(rows, 3u);
    EXPECT_EQ(columns, 3u);
    chunks(QString(), &columns, &rows);
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(columns, 1u);
}

TEST(KRUStringFileTest, WritesSortedEscapedUtf16)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Localizable.strings"));
    const Ref<KRUStringFile> file = KRUStringFile::make();
    file->addString(QStringLiteral("b"));
    file->addString(QStringLiteral("A \"quoted\" \\ text"), QStringLiteral("first"));
    ASSERT_TRUE(file->writeToFile(path));

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(bytes.left(2), QByteArray("\xFF\xFE", 2));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_EQ(text, QStringLiteral("/* first */\n\"A \\\"quoted\\\" \\\\ text\" = \"A \\\"quoted\\\" \\\\ text\";\n\n"
                                   "\"b\" = \"b\";\n\n"));

    // The strings-file reader takes it back as written.
    const Ref<Dictionary> table = PropertyList::readStringsFile(path);
    ASSERT_TRUE(table);
    const Ref<String> value = table->objectForKeyAs<String>(QStringLiteral("A \"quoted\" \\ text"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->string(), QStringLiteral("A \"quoted\" \\ text"));
}
