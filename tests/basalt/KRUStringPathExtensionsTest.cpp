#include "KRUStringPathExtensions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString Nil;
} // namespace

TEST(KRUStringPathExtensionsTest, RelativeWithoutGoingUp)
{
    struct {
        const char* path;
        const char* base; // null: a nil base
        const char* relative; // null: nil
    } const cases[] = {
        {"/a/b/c", "/a", "b/c"},
        {"/a/b/c", "/a/b/c/", ""},
        {"/a/b/c", "/a/b/c", ""},
        {"/a/b/c", "/x", nullptr},
        {"/a/b/c", "/a/b/c/d", nullptr},
        {"/a/bc", "/a/b", nullptr},
        {"/a//b/./c/", "/a", "b/c"},
        {"/a/b/../c", "/a", "c"},
        {"/a/b/../../x", "/a", nullptr},
        {"/a", "/", "a"},
        {"a/b", "a", "b"},
        {"a/../../b", "a", nullptr},
        {"../b", "..", "b"},
        {"../../b", "..", nullptr},
        {"/a/b", nullptr, nullptr},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.path << " to " << (row.base ? row.base : "nil"));
        const QString base = row.base ? QString::fromUtf8(row.base) : Nil;
        const QString relative = stringWithPathRelativeTo(QString::fromUtf8(row.path), base);
        if (!row.relative) {
            EXPECT_TRUE(relative.isNull()) << relative.toStdString();
            continue;
        }
        EXPECT_FALSE(relative.isNull());
        EXPECT_EQ(relative, QString::fromUtf8(row.relative));
        EXPECT_EQ(stringWithPathRelativeTo(QString::fromUtf8(row.path), base, false), relative);
    }
}

TEST(KRUStringPathExtensionsTest, RelativeWithBacktracking)
{
    const auto relative = [](const char* path, const char* base) {
        return stringWithPathRelativeTo(QString::fromUtf8(path), QString::fromUtf8(base), true);
    };
    EXPECT_EQ(relative("/a/x/y", "/a/b/c"), QStringLiteral("../../x/y"));
    EXPECT_EQ(relative("/a/b/c", "/a"), QStringLiteral("b/c"));
    EXPECT_EQ(relative("/a", "/a/b"), QStringLiteral(".."));
    EXPECT_EQ(relative("/a", "/a/"), QStringLiteral(""));
    EXPECT_FALSE(relative("/a", "/a").isNull());
    EXPECT_EQ(relative("/x", "/a/b"), QStringLiteral("../../x"));
    EXPECT_TRUE(stringWithPathRelativeTo(QStringLiteral("/a"), Nil, true).isNull());
}

TEST(KRUStringPathExtensionsTest, AppendedComponentsMustStayInsideTheBase)
{
    struct {
        const char* path;
        const char* component;
        const char* base;
        bool inside;
    } const cases[] = {
        {"/base", "../other", "/base", false},
        {"/base", "sub/../file", "/base", true},
        {"/base", "file", "/base", true},
        {"/base", ".", "/base", true},
        {"/base", "..", "/base", false},
        {"/base/sub", "../file", "/base", true},
        {"/base/sub", "../../etc/passwd", "/base", false},
        {"/base", "sub/../../base/file", "/base", true},
        {"/base", "/etc/passwd", "/base", true}, // appended, not replacing
        {"/base", "x", "/bas", false},
        {"base", "../other", "base", false},
        {"base", "../../x", "base", false},
        {"base", "sub/file", "base", true},
        {"", "../x", "", false},
        {"", "x", "", true},
        {"/base", "x", "", true}, // a base of no components holds everything that does not climb
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << row.path << " + " << row.component << " in " << row.base);
        EXPECT_EQ(isPathCreatedByAppendingPathComponent(QString::fromUtf8(row.path), QString::fromUtf8(row.component),
                                                        QString::fromUtf8(row.base)),
                  row.inside);
    }
}

TEST(KRUStringPathExtensionsTest, StandardizingPaths)
{
    using kru_detail::standardizedPath;
    EXPECT_EQ(standardizedPath(QStringLiteral("~")), QDir::homePath());
    EXPECT_EQ(standardizedPath(QStringLiteral("~/x/")), QDir::homePath() + QStringLiteral("/x"));
    EXPECT_EQ(standardizedPath(QStringLiteral("/../a/./b//")), QStringLiteral("/a/b"));
    EXPECT_EQ(standardizedPath(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(standardizedPath(QStringLiteral("../a/../../b")), QStringLiteral("../../b"));
    EXPECT_EQ(kru_detail::appendingPathComponent(QStringLiteral("/"), QStringLiteral("a/")), QStringLiteral("/a"));
    EXPECT_EQ(kru_detail::appendingPathComponent(QString(), QStringLiteral("a")), QStringLiteral("a"));
}

TEST(KRUStringPathExtensionsTest, FindsTheShortestExistingTail)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString root = folder.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("b")));
    QFile c(root + QStringLiteral("/c"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    c.close();
    QFile bc(root + QStringLiteral("/b/c"));
    ASSERT_TRUE(bc.open(QIODevice::WriteOnly));
    bc.close();

    EXPECT_EQ(pathToRelativeComponentPath(root, QStringLiteral("a/b/c")), root + QStringLiteral("/c"));
    QFile::remove(root + QStringLiteral("/c"));
    EXPECT_EQ(pathToRelativeComponentPath(root, QStringLiteral("a/b/c")), root + QStringLiteral("/b/c"));
    EXPECT_TRUE(pathToRelativeComponentPath(root, QStringLiteral("a/x/y")).isNull());
    EXPECT_TRUE(pathToRelativeComponentPath(root, Nil).isNull());
}
