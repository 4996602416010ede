#include "KRUBundle.h"
#include "KRUUserDefaultsAdditions.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// Resource roots made for one test, given back to the process afterwards. Folders are bundles;
/// a bundle may carry a "Defaults.plist" written from property-list text.
class BundleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_roots = Bundle::resourceRoots();
        defaults = UserDefaults::make(u"com.vantor.DefaultsTest"_s, m_folder.filePath(u"config"_s));
    }
    void TearDown() override { Bundle::setResourceRoots(m_roots); }

    QString makeBundle(const QString& path, const char* defaultsText)
    {
        const QString folder = m_folder.filePath(path);
        EXPECT_TRUE(QDir().mkpath(folder));
        if (defaultsText) {
            const Ref<Object> entries = PropertyList::fromText(QString::fromUtf8(defaultsText));
            EXPECT_TRUE(PropertyList::writeFile(entries.get(), folder + u"/Defaults.plist"_s));
        }
        return folder;
    }
    QString path(const QString& relative) const { return m_folder.filePath(relative); }
    Ref<Dictionary> registered() const { return defaults->domain(UserDefaults::RegistrationDomain); }

    Ref<UserDefaults> defaults;

private:
    QTemporaryDir m_folder;
    QStringList m_roots;
};

} // namespace

TEST_F(BundleFixture, RegistersTheProgramsOwnLibrariesThenTheProgram)
{
    // Both libraries below are loaded in this process; only the one beside the program is its own.
    makeBundle(u"shipped/Basalt"_s, "{ Shared = library; LibraryOnly = 1; }");
    makeBundle(u"elsewhere/PlatformCore"_s, "{ Outside = YES; }");
    const QString app = makeBundle(u"shipped/Program"_s, "{ Shared = program; }");
    Bundle::setResourceRoots({path(u"shipped"_s), path(u"elsewhere"_s)});

    registerDefaultsFromFrameworksAndApplication(*defaults, Bundle::withPath(app).get());
    const Ref<Dictionary> domain = registered();
    ASSERT_TRUE(domain);
    EXPECT_EQ(domain->stringForKey(u"Shared"_s), u"program"_s);
    EXPECT_EQ(defaults->integerForKey(u"LibraryOnly"_s), 1);
    EXPECT_FALSE(domain->containsKey(u"Outside"_s));
}

TEST_F(BundleFixture, WithoutAPrivateFrameworksFolderOnlyTheProgramRegisters)
{
    makeBundle(u"shipped/Basalt"_s, "{ LibraryOnly = 1; }");
    const QString app = makeBundle(u"loose/Program"_s, "{ Shared = program; }");
    Bundle::setResourceRoots({path(u"shipped"_s)});

    const Ref<Bundle> program = Bundle::withPath(app);
    EXPECT_TRUE(program->privateFrameworksPath().isNull());
    registerDefaultsFromFrameworksAndApplication(*defaults, program.get());
    EXPECT_EQ(defaults->stringForKey(u"Shared"_s), u"program"_s);
    EXPECT_FALSE(defaults->objectForKey(u"LibraryOnly"_s));
}

TEST_F(BundleFixture, SkipsMissingAndMalformedDefaultsFiles)
{
    const QString plain = makeBundle(u"Plain"_s, nullptr);
    const QString listRoot = makeBundle(u"ListRoot"_s, "( a, b )");
    const QString broken = makeBundle(u"Broken"_s, nullptr);
    QFile file(broken + u"/Defaults.plist"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<plist><dict><key>");
    file.close();

    for (const QString& folder : {plain, listRoot, broken})
        KRURegisterDefaultsFromBundle(*defaults, Bundle::withPath(folder).get());
    KRURegisterDefaultsFromBundle(*defaults, nullptr);
    const Ref<Dictionary> domain = registered();
    EXPECT_TRUE(!domain || domain->isEmpty());
}

TEST(KRUBundleTest, FindsThisLibrarysOwnBundle)
{
    Bundle* bundle = GetKRUBundle();
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->identifier(), u"com.vantor.Basalt"_s);
    EXPECT_EQ(GetKRUBundle(), bundle);
    EXPECT_EQ(GetMainBundle(), Bundle::main().get());

    // The library's own factory settings are a dictionary the defaults take.
    const Ref<UserDefaults> defaults = UserDefaults::make(u"com.vantor.KRUBundleTest"_s, QDir::tempPath());
    KRURegisterDefaultsFromBundle(*defaults, bundle);
    EXPECT_EQ(defaults->integerForKey(u"KRUAssertLevel"_s), 10);
}
