#include "KRUBinder.h"

#include "FileReference.h"
#include "Pasteboard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class BinderImageModel : public Object {
    TV_OBJECT(BinderImageModel)
public:
    static QStringList pasteboardTypes() { return { QStringLiteral("BinderImagePboardType") }; }
    static QStringList fileTypes() { return { QStringLiteral("png"), QStringLiteral("'PNGf'") }; }
    static QStringList MIMETypes() { return { QStringLiteral("image/png") }; }
    static bool canOpenFile(const QString& path) { return path.endsWith(QStringLiteral("image-inside")); }
};
TV_DEFINE_CLASS(BinderImageModel, Object)

class BinderMovieModel : public Object {
    TV_OBJECT(BinderMovieModel)
public:
    static QStringList pasteboardTypes() { return { QStringLiteral("BinderImagePboardType"), QStringLiteral("BinderMoviePboardType") }; }
    static QStringList fileTypes() { return { QStringLiteral("mov") }; }
    static QStringList MIMETypes() { return { QStringLiteral("video/quicktime") }; }
    static bool canOpenFile(const QString& path) { return path.contains(QStringLiteral("inside")); }
};
TV_DEFINE_CLASS(BinderMovieModel, Object)

QString binderTestFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    return path;
}

} // namespace

TEST(KRUBinderTest, FileTypesMatchLowerCasedExtensions)
{
    const Ref<KRUBinder> binder = KRUBinder::createForTesting();
    binder->bindClass<BinderImageModel>();
    binder->bindClass<BinderMovieModel>();
    EXPECT_EQ(binder->classForFile(QStringLiteral("/tmp/Holiday.PNG")), &BinderImageModel::staticClass());
    EXPECT_EQ(binder->classForFile(QStringLiteral("/tmp/clip.Mov")), &BinderMovieModel::staticClass());
    EXPECT_EQ(binder->classForFile(QStringLiteral("/tmp/notes.txt")), nullptr);
    EXPECT_EQ(binder->classForMIMEType(QStringLiteral("image/png")), &BinderImageModel::staticClass());
    EXPECT_EQ(binder->classForMIMEType(QStringLiteral("image/gif")), nullptr);
    QStringList fileTypes = binder->fileTypes();
    fileTypes.sort();
    EXPECT_EQ(fileTypes, (QStringList { QStringLiteral("'PNGf'"), QStringLiteral("mov"), QStringLiteral("png") }));
}

TEST(KRUBinderTest, FileWithoutExtensionGoesByTypeCodeThenByAskingClasses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Ref<KRUBinder> binder = KRUBinder::createForTesting();
    binder->bindClass<BinderImageModel>();
    binder->bindClass<BinderMovieModel>();

    const QString typed = binderTestFile(dir, QStringLiteral("picture"));
    FinderInfo info {};
    info[0] = 'P';
    info[1] = 'N';
    info[2] = 'G';
    info[3] = 'f';
    ASSERT_EQ(FSSetFinderInfo(typed, info), 0);
    EXPECT_EQ(binder->classForFile(typed), &BinderImageModel::staticClass());

    // Both classes can open it; the most recently bound one is asked first.
    EXPECT_EQ(binder->classForFile(binderTestFile(dir, QStringLiteral("image-inside"))), &BinderMovieModel::staticClass());
    EXPECT_EQ(binder->classForFile(binderTestFile(dir, QStringLiteral("nothing"))), nullptr);
}

TEST(KRUBinderTest, PasteboardAnswersTheLaterBindingOfItsFirstBoundType)
{
    const Ref<KRUBinder> binder = KRUBinder::createForTesting();
    binder->bindClass<BinderImageModel>();
    binder->bindClass<BinderMovieModel>();
    const Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();

    pasteboard->declareTypes({ QStringLiteral("BinderImagePboardType") }, nullptr);
    EXPECT_EQ(binder->classForPasteboard(pasteboard.get()), &BinderMovieModel::staticClass());

    pasteboard->declareTypes({ QStringLiteral("UnboundType"), QStringLiteral("BinderMoviePboardType") }, nullptr);
    EXPECT_EQ(binder->classForPasteboard(pasteboard.get()), &BinderMovieModel::staticClass());

    pasteboard->declareTypes({ QStringLiteral("UnboundType") }, nullptr);
    EXPECT_EQ(binder->classForPasteboard(pasteboard.get()), nullptr);
    EXPECT_EQ(binder->classForPasteboard(nullptr), nullptr);

    // Binding the image class again takes the shared type back.
    binder->bindClass<BinderImageModel>();
    pasteboard->declareTypes({ QStringLiteral("BinderImagePboardType") }, nullptr);
    EXPECT_EQ(binder->classForPasteboard(pasteboard.get()), &BinderImageModel::staticClass());
}

TEST(KRUBinderTest, TheSharedBindingsComeBackAsTheyStoodWhenTheTestBegan)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString inside = binderTestFile(dir, QStringLiteral("movie-inside"));
    KRUBinder& shared = KRUBinder::instance();
    const KRUBinder::ScopedRestoreForTesting outer;
    shared.bindClass<BinderImageModel>();
    {
        const KRUBinder::ScopedRestoreForTesting inner;
        shared.bindClass<BinderMovieModel>();
        EXPECT_EQ(shared.classForFile(QStringLiteral("/tmp/clip.mov")), &BinderMovieModel::staticClass());
        EXPECT_EQ(shared.classForMIMEType(QStringLiteral("image/png")), &BinderImageModel::staticClass());
    }
    // Only what was bound inside goes: the type maps and the classes asked about files alike.
    EXPECT_EQ(shared.classForFile(QStringLiteral("/tmp/clip.mov")), nullptr);
    EXPECT_EQ(shared.classForFile(inside), nullptr);
    EXPECT_EQ(shared.classForMIMEType(QStringLiteral("video/quicktime")), nullptr);
    EXPECT_EQ(shared.classForFile(QStringLiteral("/tmp/Holiday.png")), &BinderImageModel::staticClass());
    const Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    pasteboard->declareTypes({ QStringLiteral("BinderImagePboardType") }, nullptr);
    EXPECT_EQ(shared.classForPasteboard(pasteboard.get()), &BinderImageModel::staticClass());
}
