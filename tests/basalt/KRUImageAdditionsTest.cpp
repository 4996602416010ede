#include "KRUImageAdditions.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "Image.h"
#include "PropertyList.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// A bundle with an identifier and one square image of the given name and side.
Ref<Bundle> bundleWithImage(const QTemporaryDir& folder, const QString& identifier, const QString& name, int side)
{
    const QString path = folder.filePath(identifier);
    EXPECT_TRUE(QDir().mkpath(path));
    const Ref<Object> info = PropertyList::fromText(u"{ CFBundleIdentifier = \""_s + identifier + u"\"; }"_s);
    EXPECT_TRUE(PropertyList::writeFile(info.get(), path + u"/Info.plist"_s));
    QImage bitmap(side, side, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(0xff336699);
    EXPECT_TRUE(bitmap.save(path + u"/"_s + name + u".png"_s));
    return Bundle::withPath(path);
}

} // namespace

TEST(KRUImageAdditionsTest, EachBundleKeepsItsOwnImageOfAName)
{
    // Names stay registered for the life of the process: each run of the test uses its own.
    static int runs = 0;
    const QString name = u"badge"_s + QString::number(++runs);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Ref<Bundle> first = bundleWithImage(folder, u"com.vantor.first"_s, name, 2);
    const Ref<Bundle> second = bundleWithImage(folder, u"com.vantor.second"_s, name, 3);

    const Ref<Image> a = imageNamedInBundle(name, first.get());
    const Ref<Image> b = imageNamedInBundle(name, second.get());
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(a->size(), Size::make(2, 2));
    EXPECT_EQ(b->size(), Size::make(3, 3));
    EXPECT_EQ(Image::named(u"com.vantor.first."_s + name), a);
    EXPECT_EQ(Image::named(u"com.vantor.second."_s + name), b);
    EXPECT_EQ(imageNamedInBundle(name, first.get()), a); // found in the registry again
    EXPECT_FALSE(imageNamedInBundle(u"missing"_s, first.get()));

    // Without a bundle the bare name is the key, and only the registry is asked.
    EXPECT_FALSE(imageNamedInBundle(name, nullptr));
    const Ref<Image> bare = kruInitWithCGImage(QImage(4, 1, QImage::Format_ARGB32_Premultiplied));
    ASSERT_TRUE(bare);
    ASSERT_TRUE(bare->setName(name));
    EXPECT_EQ(imageNamedInBundle(name, nullptr), bare);
    EXPECT_EQ(imageNamedInBundle(name, first.get()), a);
}

TEST(KRUImageAdditionsTest, ImageFromABitmapTakesItsPixelSize)
{
    QImage bitmap(5, 7, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(0xff000000);
    const Ref<Image> image = kruInitWithCGImage(bitmap);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), Size::make(5, 7));
    EXPECT_EQ(image->bitmap().pixel(4, 6), 0xff000000u);
    EXPECT_FALSE(kruInitWithCGImage(QImage()));
}
