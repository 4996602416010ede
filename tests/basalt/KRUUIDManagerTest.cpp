#include "KRUUIDManager.h"

#include "KRUUID.h"
#include "KRUUIDNamespace.h"

#include "Exception.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

/// Counts its instances, so that a test sees when the identifier table lets one go.
class Shape : public Object {
    TV_OBJECT(Shape)
public:
    static Ref<Shape> make() { return Ref<Shape>::adopt(new Shape); }
    static int& alive()
    {
        static int count = 0;
        return count;
    }

protected:
    Shape() { ++alive(); }
    ~Shape() override { --alive(); }
};
TV_DEFINE_CLASS(Shape, Object)

/// The name and reason of the exception the action raises; empty when it raises none.
std::pair<QString, QString> raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& exception) {
        return {exception.name(), exception.reason()};
    }
    return {};
}

} // namespace

TEST(KRUUIDManagerTest, ParsesANumberSuffixOffAName)
{
    struct Case {
        const char* name;
        const char* base;
        int number; // 0: nothing stored
    };
    const Case cases[] = {
        {"name-12", "name", 12},
        {"a-b-7", "a-b", 7},
        {"name-2147483646", "name", 2147483646},
        {"name-0", "name-0", 0},
        {"name-", "name-", 0},
        {"12", "12", 0},
        {"-5", "-5", 0},
        {"a-b", "a-b", 0},
        {"name-99999999999", "name-99999999999", 0},
        {"name-2147483647", "name-2147483647", 0},
        {"name12", "name12", 0},
        {"x", "x", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int number = 0;
        EXPECT_EQ(KRUUIDNamespace::parseNumberOutOfBasename(QString::fromUtf8(c.name), &number), QString::fromUtf8(c.base));
        EXPECT_EQ(number, c.number);
    }
    EXPECT_EQ(KRUUIDNamespace::parseNumberOutOfBasename(QStringLiteral("name-12"), nullptr), QStringLiteral("name-12"))
        << "without a place for the number the name stays whole";
    EXPECT_TRUE(KRUUIDNamespace::parseNumberOutOfBasename(QString(), nullptr).isNull());
    EXPECT_EQ(KRUUIDNamespace::generateUIDStringFromBase(QStringLiteral("shape"), 4000000000u), QStringLiteral("shape-4000000000"));
}

TEST(KRUUIDManagerTest, GeneratesUnusedIdentifiersPerNamespace)
{
    const Ref<KRUUIDNamespace> first = KRUUIDNamespace::make();
    const Ref<KRUUIDNamespace> second = KRUUIDNamespace::make();
    EXPECT_EQ(first->generateUniqueIDFromBase(QStringLiteral("shape"))->string(), QStringLiteral("shape-0"));
    EXPECT_EQ(second->generateUniqueIDFromBase(QStringLiteral("shape"))->string(), QStringLiteral("shape-0"));
    EXPECT_EQ(first->generateUniqueIDFromBase(QStringLiteral("shape"))->string(), QStringLiteral("shape-1"));

    EXPECT_EQ(first->generateUniqueIDFromBase(QStringLiteral("line-7"))->string(), QStringLiteral("line-7"));
    EXPECT_EQ(first->generateUniqueIDFromBase(QStringLiteral("line"))->string(), QStringLiteral("line-8"));
    EXPECT_EQ(first->generateUniqueIDFromBase(QStringLiteral("line-2"))->string(), QStringLiteral("line-9"))
        << "a suffix below the counter does not go back";

    // A string taken by reading is skipped.
    const Ref<KRUUIDNamespace> read = KRUUIDNamespace::make();
    KRUUIDManager::uidInNamespace(read.get(), QStringLiteral("shape-1"));
    EXPECT_EQ(read->generateUniqueIDFromBase(QStringLiteral("shape"))->string(), QStringLiteral("shape-0"));
    EXPECT_EQ(read->generateUniqueIDFromBase(QStringLiteral("shape"))->string(), QStringLiteral("shape-2"));
}

TEST(KRUUIDManagerTest, InternsOneIdentifierPerNamespaceAndString)
{
    const Ref<KRUUIDNamespace> space = KRUUIDNamespace::make();
    const Ref<KRUUIDNamespace> other = KRUUIDNamespace::make();
    const Ref<KRUUID> uid = KRUUIDManager::uidInNamespace(space.get(), QStringLiteral("page-3"));
    ASSERT_TRUE(uid);
    EXPECT_EQ(KRUUIDManager::uidInNamespace(space.get(), QString(QStringLiteral("page-")) + QLatin1Char('3')).get(), uid.get());
    const Ref<KRUUID> elsewhere = KRUUIDManager::uidInNamespace(other.get(), QStringLiteral("page-3"));
    EXPECT_NE(elsewhere.get(), uid.get());
    EXPECT_FALSE(uid->isEqual(elsewhere.get()));
    EXPECT_EQ(uid->uidNamespace(), space.get());
    EXPECT_EQ(uid->string(), QStringLiteral("page-3"));
    EXPECT_EQ(KRUUIDManager::uidInNamespace(nullptr, QStringLiteral("page-3")), nullptr);

    const QString text = uid->description();
    EXPECT_TRUE(text.startsWith(QStringLiteral("{KRUUID 0x"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(", string 'page-3' in namespace <KRUUIDNamespace"))) << text.toStdString();
}

TEST(KRUUIDManagerTest, RegistersAndLooksUpBothWays)
{
    const Ref<KRUUIDNamespace> space = KRUUIDNamespace::make();
    const int aliveBefore = Shape::alive();
    Ref<KRUUID> uid;
    {
        const Ref<Shape> shape = Shape::make();
        uid = KRUUIDManager::createUIDForObject(shape.get(), space.get(), QStringLiteral("shape"));
        ASSERT_TRUE(uid);
        EXPECT_EQ(uid->string(), QStringLiteral("shape-0"));
        EXPECT_EQ(KRUUIDManager::objectForUID(uid.get()), shape.get());
        EXPECT_EQ(space->objectForUID(uid.get()), shape.get());
        EXPECT_EQ(KRUUIDManager::uidForObject(shape.get(), space.get()), uid.get());
        EXPECT_EQ(KRUUIDManager::uidForObject(shape.get(), KRUUIDNamespace::make().get()), nullptr);
    }
    EXPECT_EQ(Shape::alive(), aliveBefore + 1) << "the table keeps a registered object alive";
    Object* shape = KRUUIDManager::objectForUID(uid.get());
    KRUUIDManager::unregisterUID(uid.get(), shape);
    EXPECT_EQ(Shape::alive(), aliveBefore) << "unregistering releases it";
    EXPECT_EQ(KRUUIDManager::objectForUID(uid.get()), nullptr);
    EXPECT_EQ(uid->uidNamespace(), nullptr);
}

TEST(KRUUIDManagerTest, RegistrationErrorsRaiseAndChangeNothing)
{
    const Ref<KRUUIDNamespace> space = KRUUIDNamespace::make();
    const Ref<Shape> shape = Shape::make();
    const Ref<Shape> other = Shape::make();
    const Ref<KRUUID> uid = KRUUIDManager::createUIDForObject(shape.get(), space.get(), QStringLiteral("shape"));
    const Ref<KRUUID> spare = KRUUIDManager::uidInNamespace(space.get(), QStringLiteral("spare-1"));

    using Result = std::pair<QString, QString>;
    EXPECT_EQ(raised([&] { KRUUIDManager::registerUID(nullptr, shape.get()); }),
        Result(ExceptionName::InvalidArgument, QStringLiteral("Cannot register a nil UID for an object")));
    EXPECT_EQ(raised([&] { KRUUIDManager::registerUID(spare.get(), nullptr); }),
        Result(ExceptionName::InvalidArgument, QStringLiteral("Cannot register a UID for a nil object")));
    EXPECT_EQ(raised([&] { KRUUIDManager::registerUID(spare.get(), shape.get()); }),
        Result(QStringLiteral("KRUUIDObjectReregisteredException"), QStringLiteral("that object is already registered")));
    EXPECT_EQ(raised([&] { KRUUIDManager::registerUID(uid.get(), other.get()); }),
        Result(QStringLiteral("KRUUIDReusedException"), QStringLiteral("another object has the specified UID")));
    EXPECT_EQ(raised([&] { KRUUIDManager::unregisterUID(spare.get(), shape.get()); }),
        Result(QStringLiteral("KRUUIDObjectNotRegisteredException"),
            QStringLiteral("that object is not registered with the specified UID")));
    EXPECT_EQ(raised([&] { KRUUIDManager::unregisterUID(uid.get(), nullptr); }).second,
        QStringLiteral("Cannot register a UID for a nil object"));

    EXPECT_EQ(KRUUIDManager::objectForUID(uid.get()), shape.get());
    EXPECT_EQ(KRUUIDManager::objectForUID(spare.get()), nullptr);
    EXPECT_EQ(space->uidForObject(shape.get()), uid.get());
    EXPECT_EQ(space->uidForObject(other.get()), nullptr);
    EXPECT_EQ(uid->uidNamespace(), space.get());
    KRUUIDManager::unregisterUID(uid.get(), shape.get());
}

TEST(KRUUIDManagerTest, RemovingFromManagementForgetsTheBinding)
{
    const Ref<KRUUIDNamespace> space = KRUUIDNamespace::make();
    const Ref<Shape> shape = Shape::make();
    const Ref<KRUUID> uid = KRUUIDManager::createUIDForObject(shape.get(), space.get(), QStringLiteral("shape"));
    KRUUIDManager::removeUIDFromManagement(uid.get());
    EXPECT_EQ(KRUUIDManager::objectForUID(uid.get()), nullptr);
    EXPECT_EQ(space->uidForObject(shape.get()), nullptr);
    EXPECT_EQ(shape->refCount(), 1) << "only the test holds the object now";
    KRUUIDManager::registerUID(uid.get(), shape.get());
    EXPECT_EQ(space->uidForObject(shape.get()), uid.get()) << "the identifier may be bound again";
    KRUUIDManager::unregisterUID(uid.get(), shape.get());
}

TEST(KRUUIDManagerTest, NamespaceThatGoesReleasesItsObjectsAndLeavesItsIdentifiers)
{
    const int aliveBefore = Shape::alive();
    Ref<KRUUID> registered;
    Ref<KRUUID> unused;
    {
        const Ref<KRUUIDNamespace> space = KRUUIDNamespace::make();
        registered = KRUUIDManager::createUIDForObject(Shape::make().get(), space.get(), QStringLiteral("shape"));
        unused = KRUUIDManager::uidInNamespace(space.get(), QStringLiteral("text-1"));
        EXPECT_EQ(Shape::alive(), aliveBefore + 1);
    }
    EXPECT_EQ(Shape::alive(), aliveBefore);
    EXPECT_EQ(KRUUIDManager::objectForUID(registered.get()), nullptr);
    EXPECT_EQ(registered->uidNamespace(), nullptr);
    EXPECT_EQ(unused->uidNamespace(), nullptr) << "no identifier points at the namespace that went";
    EXPECT_EQ(unused->hash(), std::size_t(qHash(QStringLiteral("text-1"))));
    EXPECT_TRUE(unused->description().endsWith(QStringLiteral("in namespace (null)}"))) << unused->description().toStdString();
}

TEST(KRUUIDManagerTest, IdentifiersOfAnotherNamespaceAreReported)
{
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    const Ref<KRUUIDNamespace> space = KRUUIDNamespace::make();
    const Ref<KRUUIDNamespace> other = KRUUIDNamespace::make();
    const Ref<KRUUID> foreign = KRUUIDManager::uidInNamespace(other.get(), QStringLiteral("x-1"));
    const Ref<Shape> shape = Shape::make();
    space->noteObject(shape.get(), foreign.get());
    EXPECT_EQ(space->uidForObject(shape.get()), foreign.get()) << "work goes on after the report";
    space->p_unnoteObject(shape.get(), foreign.get());
    space->objectForUID(foreign.get());
    space->p_voidUID(foreign.get());
    const QStringList messages = log.messages();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Noted a UID registered in another namespace.")));
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("Unnoted a UID registered in another namespace.")));
    EXPECT_TRUE(messages[2].contains(QStringLiteral("asked for an object for uid 0x")));
    EXPECT_TRUE(messages[3].endsWith(QStringLiteral("asked to void UID not in own namespace.")));
}
