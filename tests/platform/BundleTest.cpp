#include "Bundle.h"
#include "Dictionary.h"
#include "String.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Fixture = QStringLiteral(TOLVANE_TEST_DATA_DIR "/bundles");

class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_roots = Bundle::resourceRoots();
        m_languages = Bundle::preferredLanguages();
        Bundle::setResourceRoots({u"/nonexistent"_s, Fixture});
        bundle = Bundle::forLibrary(u"Sample"_s);
        ASSERT_TRUE(bundle);
    }
    void TearDown() override
    {
        Bundle::setResourceRoots(m_roots);
        Bundle::setPreferredLanguages(m_languages);
    }
    /// The path relative to the bundle, or "-" for none.
    QString relative(const QString& path) const
    {
        return path.isNull() ? u"-"_s : path.mid(bundle->bundlePath().size() + 1);
    }

    Ref<Bundle> bundle;

private:
    QStringList m_roots;
    QStringList m_languages;
};

} // namespace

TEST_F(BundleTest, FindsTheLibraryAndItsInfo)
{
    EXPECT_EQ(bundle->identifier(), u"com.tolvane.sample"_s);
    EXPECT_EQ(Bundle::forIdentifier(u"com.tolvane.sample"_s), bundle);
    EXPECT_EQ(Bundle::forLibrary(u"Sample"_s), bundle); // one bundle per library
    EXPECT_FALSE(Bundle::forLibrary(u"Missing"_s));
    EXPECT_FALSE(Bundle::forLibrary(u"../bundles/Sample"_s));
    EXPECT_TRUE(Bundle::main());
    Bundle::setPreferredLanguages({u"de"_s});
    EXPECT_EQ(bundle->objectForInfoDictionaryKey(u"CFBundleName"_s)->description(), u"Sample"_s);
    Bundle::setPreferredLanguages({u"fr"_s});
    EXPECT_EQ(bundle->objectForInfoDictionaryKey(u"CFBundleName"_s)->description(), u"Exemple"_s);
}

TEST_F(BundleTest, ResourceLookUpFallsBackThroughLocalizations)
{
    struct Case {
        QStringList languages;
        QString name, type, subfolder, localization, expected;
    };
    const Case cases[] = {
        {{u"fr-FR"_s}, u"Greeting"_s, u"txt"_s, {}, {}, u"fr.lproj/Greeting.txt"_s},
        {{u"de"_s, u"fr"_s}, u"Greeting"_s, u"txt"_s, {}, {}, u"fr.lproj/Greeting.txt"_s},
        {{u"de"_s}, u"Greeting"_s, u"txt"_s, {}, {}, u"en.lproj/Greeting.txt"_s},
        {{u"de"_s}, u"Greeting"_s, u"txt"_s, {}, u"de"_s, u"Greeting.txt"_s},
        {{u"de"_s}, u"Greeting.txt"_s, {}, {}, u"fr"_s, u"fr.lproj/Greeting.txt"_s},
        {{u"fr"_s}, u"Plain"_s, u"txt"_s, {}, {}, u"Plain.txt"_s},
        {{u"fr"_s}, u"Inner"_s, u"txt"_s, u"Sub"_s, {}, u"Sub/Inner.txt"_s},
        {{u"fr"_s}, u"Missing"_s, u"txt"_s, {}, {}, u"-"_s},
        {{u"fr"_s}, u"Inner"_s, u"txt"_s, u"../Sample/Sub"_s, {}, u"-"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.languages.join(u',') + u' ' + c.name + u' ' + c.localization).toStdString());
        Bundle::setPreferredLanguages(c.languages);
        EXPECT_EQ(relative(bundle->pathForResource(c.name, c.type, c.subfolder, c.localization)), c.expected);
    }
    Bundle::setPreferredLanguages({u"fr"_s});
    QStringList found;
    for (const QString& path : bundle->pathsForResources(u"txt"_s))
        found << relative(path);
    EXPECT_EQ(found, (QStringList{u"Plain.txt"_s, u"fr.lproj/Greeting.txt"_s}));
    EXPECT_EQ(relative(bundle->pathForImageResource(u"icon"_s)), u"icon.png"_s);
    EXPECT_EQ(relative(bundle->pathForImageResource(u"badge"_s)), u"en.lproj/badge.tiff"_s);
    EXPECT_EQ(relative(bundle->pathForImageResource(u"Greeting"_s)), u"-"_s);
}

TEST_F(BundleTest, LocalizedStringFallsBackToTheValueThenTheKey)
{
    Bundle::setPreferredLanguages({u"fr"_s});
    EXPECT_EQ(bundle->localizedString(u"Hello"_s, u"Hi"_s), u"Bonjour"_s);        // UTF-16 table
    EXPECT_EQ(bundle->localizedString(u"Only English"_s, u"value"_s), u"value"_s); // French table lacks it
    EXPECT_EQ(bundle->localizedString(u"Only English"_s, u""_s), u"Only English"_s);
    EXPECT_EQ(bundle->localizedString(u"Hello"_s, {}, u"NoSuchTable"_s), u"Hello"_s);
    Bundle::setPreferredLanguages({u"de"_s});
    EXPECT_EQ(bundle->localizedString(u"Hello"_s), u"Hello"_s);
    EXPECT_EQ(bundle->localizedString(u"Only English"_s, u"x"_s, u"Localizable"_s), u"Only English"_s);
}
