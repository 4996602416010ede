#include "KRUArrayAdditions.h"
#include "KRUMutableArrayAdditions.h"
#include "KRUMutablePointerSet.h"
#include "KRUNoCopyDictionary.h"
#include "KRUPointerKeyDictionary.h"

#include "Exception.h"
#include "MutableArray.h"
#include "Null.h"
#include "Number.h"
#include "Set.h"
#include "String.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

/// A stacking order of one-letter strings; "|" stands for the layer separator.
class Stack {
public:
    explicit Stack(const QString& letters)
    {
        m_array = MutableArray::make();
        for (QChar letter : letters) {
            if (letter == QLatin1Char('|'))
                m_array->addObject(Null::ref());
            else
                m_array->addObject(str(QString(letter)));
        }
    }

    MutableArray& array() { return *m_array; }
    /// The identity set of the named elements of the stack.
    Ref<KRUMutablePointerSet> objects(const QString& letters) const
    {
        Ref<KRUMutablePointerSet> set = KRUMutablePointerSet::make();
        for (QChar letter : letters) {
            for (const Ref<Object>& element : *m_array) {
                if (element->description() == QString(letter))
                    set->addObject(element);
            }
        }
        return set;
    }
    QString order() const
    {
        QString text;
        for (const Ref<Object>& element : *m_array)
            text += isNullObject(element.get()) ? QStringLiteral("|") : element->description();
        return text;
    }

private:
    Ref<MutableArray> m_array;
};

struct OrderingCase {
    const char* stack;
    const char* objects;
    KRUArrayOrderingOperation operation;
    bool canPerform;
    const char* result;
};

} // namespace

TEST(KRUArrayOrderingTest, CanPerformAsksWhetherTheObjectsAlreadySitAtThatEnd)
{
    Stack stack(QStringLiteral("abcd"));
    const auto can = [&](KRUArrayOrderingOperation operation, const char* letters) {
        return canPerformOrderingOperation(stack.array(), operation, *stack.objects(QString::fromUtf8(letters)));
    };
    EXPECT_FALSE(can(KRUArrayOrderingBringToFront, "cd"));
    EXPECT_TRUE(can(KRUArrayOrderingSendToBack, "cd"));
    EXPECT_TRUE(can(KRUArrayOrderingBringToFront, "bd"));
    EXPECT_FALSE(can(KRUArrayOrderingBringForward, "cd"));
    EXPECT_FALSE(can(KRUArrayOrderingSendBackward, "ab"));
    EXPECT_TRUE(can(KRUArrayOrderingSendBackward, "b"));
    EXPECT_FALSE(can(KRUArrayOrderingBringToFront, "")) << "nothing to move";
    // An array as the objects: its own containsObject (by equality) decides.
    EXPECT_TRUE(canPerformOrderingOperation(stack.array(), KRUArrayOrderingBringToFront,
                                            *Array::make({str("a")})));
}

TEST(KRUArrayOrderingTest, PerformMovesTheObjects)
{
    const OrderingCase cases[] = {
        {"abcd", "bc", KRUArrayOrderingBringForward, true, "adbc"},
        {"abcd", "cd", KRUArrayOrderingBringForward, false, "abcd"},
        {"abcd", "ad", KRUArrayOrderingBringForward, true, "bacd"},
        {"abcd", "ac", KRUArrayOrderingSendBackward, true, "acbd"},
        {"abcd", "bd", KRUArrayOrderingSendBackward, true, "badc"},
        {"abc", "b", KRUArrayOrderingBringToFront, true, "acb"},
        {"abc", "b", KRUArrayOrderingSendToBack, true, "bac"},
        {"abcde", "bd", KRUArrayOrderingBringToFront, true, "acebd"},
        {"abcde", "bd", KRUArrayOrderingSendToBack, true, "bdace"},
    };
    for (const OrderingCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.stack << " {" << row.objects << "} op " << row.operation);
        Stack stack(QString::fromUtf8(row.stack));
        const Ref<KRUMutablePointerSet> objects = stack.objects(QString::fromUtf8(row.objects));
        ASSERT_EQ(canPerformOrderingOperation(stack.array(), row.operation, *objects), row.canPerform);
        testsupport::AssertionsAsInProgram inProgram; // the impossible move is reported, then carried out
        testsupport::CapturedLog log;
        performOrderingOperation(stack.array(), row.operation, *objects);
        EXPECT_EQ(stack.order(), QString::fromUtf8(row.result));
        EXPECT_EQ(log.messages().join(QLatin1Char('\n')).contains(
                      QStringLiteral("don't try to perform an operation that isn't possible")),
                  !row.canPerform);
    }
}

TEST(KRUArrayOrderingTest, TakingOutLeavesEqualButOtherElements)
{
    // Two equal strings; only the one in the identity set moves.
    const Ref<String> first = str("x");
    const Ref<String> second = str("x");
    const Ref<MutableArray> array = MutableArray::make({first, str("y"), second});
    performOrderingOperation(*array, KRUArrayOrderingSendToBack, *KRUMutablePointerSet::make({second}));
    ASSERT_EQ(array->count(), 3u);
    EXPECT_EQ(array->objectAtIndex(0).get(), second.get());
    EXPECT_EQ(array->objectAtIndex(1).get(), first.get());
}

TEST(KRUArrayOrderingTest, InvalidOperationsAreReportedAndChangeNothing)
{
    Stack stack(QStringLiteral("ab|cd"));
    const auto operation = static_cast<KRUArrayOrderingOperation>(9);
    EXPECT_THROW(canPerformOrderingOperation(stack.array(), operation, *stack.objects(QStringLiteral("a"))),
                 Exception);
    EXPECT_THROW(canPerformLayeredOrderingOperation(stack.array(), operation, *stack.objects(QStringLiteral("a"))),
                 Exception);

    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    performOrderingOperation(stack.array(), operation, *stack.objects(QStringLiteral("a")));
    performLayeredOrderingOperation(stack.array(), operation, *stack.objects(QStringLiteral("a")));
    EXPECT_EQ(stack.order(), QStringLiteral("ab|cd"));
    EXPECT_EQ(log.messages().join(QLatin1Char('\n')).count(QStringLiteral("Invalid KRUArrayOrderingOperation: 9")), 3)
        << "the plain move asks first, so it reports twice; the layered one once";
}

TEST(KRUArrayOrderingTest, LayeredMovesKeepToTheirLayers)
{
    const OrderingCase cases[] = {
        {"ab|cd", "ac", KRUArrayOrderingBringToFront, true, "ba|dc"},
        // The walk counts all the objects, not those of the layer, so this answers yes and changes nothing.
        {"ab|cd", "ac", KRUArrayOrderingSendToBack, true, "ab|cd"},
        {"ab|cd", "ac", KRUArrayOrderingBringForward, true, "ba|dc"},
        {"ab|cd", "b", KRUArrayOrderingBringForward, false, "ab|cd"},
        {"ab|cd", "c", KRUArrayOrderingSendBackward, false, "ab|cd"},
        {"abc|de", "ab", KRUArrayOrderingBringForward, true, "cab|de"},
        {"ab|cde", "de", KRUArrayOrderingSendBackward, true, "ab|dec"},
        {"ab|cd", "a", KRUArrayOrderingToUpperLayer, true, "b|cda"},
        {"ab|cd", "c", KRUArrayOrderingToLowerLayer, true, "abc|d"},
        {"ab|cd", "c", KRUArrayOrderingToUpperLayer, false, "ab|cd"},
        {"ab|cd", "b", KRUArrayOrderingToLowerLayer, false, "ab|cd"},
        {"abc|def", "bf", KRUArrayOrderingSendToBack, true, "bac|fde"},
    };
    for (const OrderingCase& row : cases) {
        SCOPED_TRACE(testing::Message() << row.stack << " {" << row.objects << "} op " << row.operation);
        Stack stack(QString::fromUtf8(row.stack));
        const Ref<KRUMutablePointerSet> objects = stack.objects(QString::fromUtf8(row.objects));
        EXPECT_EQ(canPerformLayeredOrderingOperation(stack.array(), row.operation, *objects), row.canPerform);
        performLayeredOrderingOperation(stack.array(), row.operation, *objects);
        EXPECT_EQ(stack.order(), QString::fromUtf8(row.result));
    }
}

TEST(KRUArrayOrderingTest, LayeredWithoutSeparatorIsReported)
{
    Stack stack(QStringLiteral("abc"));
    EXPECT_THROW(canPerformLayeredOrderingOperation(stack.array(), KRUArrayOrderingBringToFront,
                                                    *stack.objects(QStringLiteral("a"))),
                 Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(canPerformLayeredOrderingOperation(stack.array(), KRUArrayOrderingBringToFront,
                                                    *stack.objects(QStringLiteral("a"))));
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(QStringLiteral("Missing the layer separator")));
    // Without layers the whole array is the lower one.
    performLayeredOrderingOperation(stack.array(), KRUArrayOrderingSendToBack, *stack.objects(QStringLiteral("c")));
    EXPECT_EQ(stack.order(), QStringLiteral("cab"));
}

namespace {

/// Answers "spacingKey" with a new pair-like array of its length and type each time.
class Guide : public Object {
    TV_OBJECT(Guide)
public:
    static Ref<Guide> make(int length, const QString& type)
    {
        auto guide = Ref<Guide>::adopt(new Guide);
        guide->length = length;
        guide->type = type;
        return guide;
    }
    int length = 0;
    QString type;

private:
    Guide() = default;
protected:
    ~Guide() override = default;
};

TV_DEFINE_CLASS(Guide, Object)

const bool guideMethods = [] {
    Guide::staticClass().addMethod(Selector("spacingKey"), [](Object& object, const Arguments&) -> Ref<Object> {
        auto& guide = static_cast<Guide&>(object);
        if (guide.type.isEmpty())
            return nullptr;
        return Array::make({Number::fromInt(guide.length), str(guide.type)});
    });
    return true;
}();

} // namespace

TEST(KRUArrayOrderingTest, ClusteringByEqualKeysOrByIdentity)
{
    const Ref<Guide> a = Guide::make(10, QStringLiteral("h"));
    const Ref<Guide> b = Guide::make(10, QStringLiteral("h"));
    const Ref<Guide> c = Guide::make(20, QStringLiteral("v"));
    const Ref<Array> guides = Array::make({a, b, c});

    const Ref<KRUNoCopyDictionary> byValue = clusterObjectsByIdentityUsingSelector(*guides, Selector("spacingKey"));
    ASSERT_EQ(byValue->count(), 2u);
    const auto together =
        objectCast<Set>(byValue->objectForKey(Array::make({Number::fromInt(10), str("h")}).get()));
    ASSERT_TRUE(together);
    EXPECT_EQ(together->count(), 2u);
    EXPECT_TRUE(together->containsObject(a.get()));
    EXPECT_TRUE(together->containsObject(b.get()));
    EXPECT_FALSE(together->containsObject(Guide::make(10, QStringLiteral("h")).get())) << "members by identity";

    const Ref<KRUPointerKeyDictionary> byKey = clusterObjectsUsingSelector(*guides, Selector("spacingKey"));
    ASSERT_EQ(byKey->count(), 3u);
    for (const auto& entry : *byKey) {
        // The fresh keys are still alive to be described, and each cluster holds one guide.
        EXPECT_EQ(entry.key->description().count(QLatin1Char(',')), 1);
        EXPECT_EQ(objectCast<Set>(entry.value)->count(), 1u);
    }
}

TEST(KRUArrayOrderingTest, NilClusterKeyIsReportedAndLeftOut)
{
    const Ref<Array> guides = Array::make({Guide::make(1, QString()), Guide::make(2, QStringLiteral("h"))});
    EXPECT_THROW(clusterObjectsByIdentityUsingSelector(*guides, Selector("spacingKey")), Exception);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_EQ(clusterObjectsByIdentityUsingSelector(*guides, Selector("spacingKey"))->count(), 1u);
    EXPECT_TRUE(log.messages().join(QLatin1Char('\n')).contains(
        QStringLiteral("invalid nil value for variable/parameter key")));
}
