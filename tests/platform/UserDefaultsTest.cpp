#include "Array.h"
#include "Dictionary.h"
#include "Log.h"
#include "Notification.h"
#include "NotificationCenter.h"
#include "NotificationToken.h"
#include "Number.h"
#include "PropertyList.h"
#include "String.h"
#include "StringNumbers.h"
#include "UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(UserDefaultsTest, ArgumentsThenApplicationThenRegistration)
{
    QTemporaryDir folder;
    Ref<UserDefaults> defaults = UserDefaults::make(u"com.tolvane.test"_s, folder.path(),
                                                    {u"prog"_s, u"-Shared"_s, u"argument"_s, u"-List"_s, u"(a, b)"_s,
                                                     u"-Broken"_s, u"(open"_s, u"-Dangling"_s});
    defaults->registerDefaults(*Dictionary::make({{"Shared", String::make(u"registered"_s)},
                                                  {"Middle", String::make(u"registered"_s)},
                                                  {"Low", String::make(u"registered"_s)}}));
    defaults->setObject(String::make(u"application"_s), u"Shared"_s);
    defaults->setObject(String::make(u"application"_s), u"Middle"_s);

    EXPECT_EQ(defaults->stringForKey(u"Shared"_s), u"argument"_s);
    EXPECT_EQ(defaults->stringForKey(u"Middle"_s), u"application"_s);
    EXPECT_EQ(defaults->stringForKey(u"Low"_s), u"registered"_s);
    EXPECT_TRUE(defaults->stringForKey(u"Missing"_s).isNull());
    EXPECT_FALSE(defaults->objectForKey(u"Dangling"_s)); // a key without a value is dropped
    // A value that reads as property-list text is that value; one that does not stays a string.
    Ref<Array> list = defaults->arrayForKey(u"List"_s);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_EQ(defaults->stringForKey(u"Broken"_s), u"(open"_s);

    // Removing from the application domain uncovers the registered value.
    defaults->removeObjectForKey(u"Middle"_s);
    EXPECT_EQ(defaults->stringForKey(u"Middle"_s), u"registered"_s);
    EXPECT_EQ(defaults->dictionaryRepresentation()->stringForKey(u"Shared"_s), u"argument"_s);
}

TEST(UserDefaultsTest, TypedGettersConvertStringsAndNumbers)
{
    QTemporaryDir folder;
    Ref<UserDefaults> defaults = UserDefaults::make(u"typed"_s, folder.path());
    struct Case {
        const char* text;
        long long integer;
        bool boolean;
        double real;
    };
    const Case cases[] = {
        {"12abc", 12, true, 12},  {" 7", 7, true, 7},      {"abc", 0, false, 0},       {"-3x", -3, true, -3},
        {"YES", 0, true, 0},      {"no", 0, false, 0},     {"true", 0, true, 0},       {"0", 0, false, 0},
        {"2.5kg", 2, true, 2.5},  {"  t", 0, true, 0},     {"0.0", 0, false, 0},       {"", 0, false, 0},
        {"99999999999999999999", 9223372036854775807LL, true, 1e20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        defaults->setString(QString::fromUtf8(c.text), u"k"_s);
        EXPECT_EQ(defaults->integerForKey(u"k"_s), c.integer);
        EXPECT_EQ(defaults->boolForKey(u"k"_s), c.boolean);
        EXPECT_DOUBLE_EQ(defaults->doubleForKey(u"k"_s), c.real);
    }
    EXPECT_EQ(StringNumbers::integerValue(u"-99999999999999999999"_s), std::numeric_limits<long long>::min());

    defaults->setDouble(3.75, u"n"_s);
    EXPECT_EQ(defaults->integerForKey(u"n"_s), 3);
    EXPECT_EQ(defaults->stringForKey(u"n"_s), u"3.75"_s);
    EXPECT_FLOAT_EQ(defaults->floatForKey(u"n"_s), 3.75f);
    defaults->setBool(true, u"b"_s);
    EXPECT_TRUE(defaults->boolForKey(u"b"_s));
    EXPECT_EQ(defaults->integerForKey(u"b"_s), 1);
    // Values of other kinds answer the empty value of the getter.
    defaults->setObject(Array::make({String::make(u"1"_s)}), u"a"_s);
    EXPECT_EQ(defaults->integerForKey(u"a"_s), 0);
    EXPECT_TRUE(defaults->stringForKey(u"a"_s).isNull());
    EXPECT_FALSE(defaults->dictionaryForKey(u"a"_s));
    EXPECT_TRUE(defaults->dataForKey(u"a"_s).isNull());
}

TEST(UserDefaultsTest, SynchronizeWritesThePersistentDomain)
{
    QTemporaryDir folder;
    const QString config = folder.filePath(u"config"_s); // made on first write
    {
        Ref<UserDefaults> defaults = UserDefaults::make(u"com.tolvane.sync"_s, config);
        defaults->setInteger(5, u"Count"_s);
        defaults->setObject(Dictionary::make({{"k", String::make(u"v"_s)}}), u"Nested"_s);
        defaults->registerDefaults(*Dictionary::make({{"Factory", Number::fromInt(1)}}));
        ASSERT_TRUE(defaults->synchronize());
        EXPECT_EQ(defaults->persistentDomainPath(), config + u"/com.tolvane.sync.plist"_s);
    }
    Ref<Dictionary> stored = objectCast<Dictionary>(PropertyList::readFile(config + u"/com.tolvane.sync.plist"_s));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->count(), 2u); // registered values are not persisted
    Ref<UserDefaults> again = UserDefaults::make(u"com.tolvane.sync"_s, config);
    EXPECT_EQ(again->integerForKey(u"Count"_s), 5);
    EXPECT_EQ(again->dictionaryForKey(u"Nested"_s)->stringForKey(u"k"_s), u"v"_s);

    // Without changes of its own, synchronize picks up what another writer saved.
    Ref<UserDefaults> other = UserDefaults::make(u"com.tolvane.sync"_s, config);
    other->setInteger(6, u"Count"_s);
    ASSERT_TRUE(other->synchronize());
    ASSERT_TRUE(again->synchronize());
    EXPECT_EQ(again->integerForKey(u"Count"_s), 6);
}

TEST(UserDefaultsTest, ChangesPostTheNotification)
{
    QTemporaryDir folder;
    Ref<UserDefaults> defaults = UserDefaults::make(u"notify"_s, folder.path());
    int posts = 0;
    NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        UserDefaults::DidChangeNotification, defaults.get(), [&](Notification&) { ++posts; });
    defaults->setBool(true, u"a"_s);
    defaults->removeObjectForKey(u"a"_s);
    defaults->removeObjectForKey(u"a"_s); // nothing to remove: no change
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(UserDefaults::DidChangeNotification, u"NSUserDefaultsDidChangeNotification"_s);
}

namespace {

QByteArray fiftyKeysWithAnUnescapedAmpersand()
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (int i = 0; i < 50; ++i)
        text += "\t<key>Key" + QByteArray::number(i) + "</key>\n\t<string>" + (i == 17 ? "Salt & pepper" : "value")
            + "</string>\n";
    return text + "</dict>\n</plist>\n";
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(UserDefaultsTest, AnUnreadableFileIsSetAsideNotWrittenOver)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"broken.plist"_s);
    const QByteArray original = fiftyKeysWithAnUnescapedAmpersand();
    writeFile(path, original);
    ASSERT_FALSE(PropertyList::readFile(path)); // the fixture really does not parse

    QStringList logged;
    LogSink previous = setLogSink([&logged](const QString& line) { logged.append(line); });
    Ref<UserDefaults> defaults = UserDefaults::make(u"broken"_s, folder.path());
    defaults->setInteger(1, u"Fresh"_s);
    EXPECT_TRUE(defaults->synchronize());
    Ref<Dictionary> written = objectCast<Dictionary>(PropertyList::readFile(path));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->count(), 1u);
    // A second unreadable file gets a name of its own and leaves the first one alone.
    writeFile(path, "<plist><dict><key>k</key>");
    Ref<UserDefaults> second = UserDefaults::make(u"broken"_s, folder.path());
    setLogSink(std::move(previous));

    EXPECT_EQ(contentsOf(path + u".unreadable"_s), original);
    EXPECT_EQ(contentsOf(path + u".unreadable-2"_s), "<plist><dict><key>k</key>");
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged.at(0).contains(path + u".unreadable"_s)) << logged.at(0).toStdString();
    // Nothing of an unread file is taken for the domain.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(second->objectForKey(u"Key0"_s));
    EXPECT_FALSE(second->objectForKey(u"Fresh"_s));
}

TEST(UserDefaultsTest, AFileSpoiltByAnotherWriterKeepsTheSettingsReadBefore)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"spoilt.plist"_s);
    {
        Ref<UserDefaults> writer = UserDefaults::make(u"spoilt"_s, folder.path());
        writer->setInteger(7, u"Count"_s);
        ASSERT_TRUE(writer->synchronize());
    }
    Ref<UserDefaults> defaults = UserDefaults::make(u"spoilt"_s, folder.path());
    ASSERT_EQ(defaults->integerForKey(u"Count"_s), 7);
    writeFile(path, "<plist><dict>&</dict></plist>");

    LogSink previous = setLogSink([](const QString&) {});
    EXPECT_TRUE(defaults->synchronize()); // re-reads, finds it spoilt, sets it aside
    setLogSink(std::move(previous));
    EXPECT_EQ(contentsOf(path + u".unreadable"_s), "<plist><dict>&</dict></plist>");
    EXPECT_EQ(defaults->integerForKey(u"Count"_s), 7);
    // What it held is written back in the place of the spoilt file.
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(UserDefaults::make(u"spoilt"_s, folder.path())->integerForKey(u"Count"_s), 7);
}
