#include "KeyedArchiver.h"
#include "KeyedCoding.h"
#include "KeyedUnarchiver.h"

#include "Array.h"
#include "Dictionary.h"
#include "Exception.h"
#include "MutableArray.h"
#include "Number.h"
#include "PropertyList.h"
#include "Set.h"
#include "String.h"

#include <gtest/gtest.h>

namespace {

// A node of a graph with a back reference to its parent, as record files hold them.
class KeyedNode : public Object, public KeyedCoding {
    TV_OBJECT(KeyedNode)
public:
    static Ref<KeyedNode> make() { return Ref<KeyedNode>::adopt(new KeyedNode); }
    void encodeWithKeyedArchiver(KeyedArchiver& archiver) const override
    {
        archiver.encodeString(name, QStringLiteral("name"));
        archiver.encodeInt64(count, QStringLiteral("count"));
        archiver.encodeBool(flag, QStringLiteral("flag"));
        archiver.encodeObject(parent, QStringLiteral("parent"));
        archiver.encodeObject(children.get(), QStringLiteral("children"));
    }
    void initWithKeyedUnarchiver(KeyedUnarchiver& unarchiver) override
    {
        name = unarchiver.decodeStringForKey(QStringLiteral("name"));
        count = unarchiver.decodeInt64ForKey(QStringLiteral("count"));
        flag = unarchiver.decodeBoolForKey(QStringLiteral("flag"));
        parent = unarchiver.decodeObjectOfClassForKey<KeyedNode>(QStringLiteral("parent")).get();
        children = unarchiver.decodeObjectOfClassForKey<Array>(QStringLiteral("children"));
    }
    QString name;
    std::int64_t count = 0;
    bool flag = false;
    KeyedNode* parent = nullptr; // not owned: the parent holds its children
    Ref<Array> children;

protected:
    ~KeyedNode() override = default;
};

TV_DEFINE_CLASS(KeyedNode, Object)

const QSet<QString> kNodeOnly {QStringLiteral("KeyedNode")};

struct RegisterNode {
    RegisterNode() { KeyedUnarchiver::registerClass(QStringLiteral("KeyedNode"), [] { return Ref<Object>(KeyedNode::make()); }); }
} gRegisterNode;

TEST(KeyedArchiverTest, GraphWithSharedObjectsAndBackReferencesReadsBackWhole)
{
    const Ref<KeyedNode> root = KeyedNode::make();
    root->name = QStringLiteral("root");
    root->count = -5'000'000'000;
    const Ref<KeyedNode> child = KeyedNode::make();
    child->name = QStringLiteral("child");
    child->flag = true;
    child->parent = root.get();
    root->children = Array::make({child, child});
    const Ref<Dictionary> top = Dictionary::make({{"node", root}, {"same", child}, {"values", Set::make({Number::fromInt(3)})}});

    const QByteArray bytes = KeyedArchiver::archivedDataWithRootObject(top.get());
    const Ref<Dictionary> read = objectCast<Dictionary>(KeyedUnarchiver::unarchiveObjectWithData(bytes, kNodeOnly));
    ASSERT_TRUE(read);
    const Ref<KeyedNode> node = read->objectForKeyAs<KeyedNode>(QStringLiteral("node"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->name, QStringLiteral("root"));
    EXPECT_EQ(node->count, -5'000'000'000);
    ASSERT_EQ(node->children->count(), 2u);
    const Ref<KeyedNode> first = node->children->objectAtIndexAs<KeyedNode>(0);
    EXPECT_EQ(first.get(), node->children->objectAtIndex(1).get());
    EXPECT_EQ(first.get(), read->objectForKey(QStringLiteral("same")).get());
    EXPECT_EQ(first->parent, node.get());
    EXPECT_TRUE(first->flag);
    EXPECT_TRUE(read->objectForKeyAs<Set>(QStringLiteral("values"))->containsObject(Number::fromInt(3).get()));
    EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(KeyedArchiver::archivedDataWithRootObject(nullptr), {}));
}

TEST(KeyedArchiverTest, ClassOutsideTheAllowListIsRefused)
{
    const Ref<KeyedNode> node = KeyedNode::make();
    const QByteArray bytes = KeyedArchiver::archivedDataWithRootObject(Array::make({node}).get());
    try {
        KeyedUnarchiver::unarchiveObjectWithData(bytes, {QStringLiteral("SomethingElse")});
        FAIL() << "a class that is not allowed was made";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), ExceptionName::InvalidUnarchiveOperation);
    }
}

TEST(KeyedArchiverTest, DamagedArchivesRaiseInsteadOfAnsweringGarbage)
{
    const auto plist = [](const char* objects, const char* root = "<dict><key>CF$UID</key><integer>1</integer></dict>") {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>$top</key><dict>"
                          "<key>root</key>")
            + root + "</dict><key>$objects</key><array><string>$null</string>" + objects + "</array></dict></plist>";
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"not a property list", QByteArray("garbage")},
        {"reference past the end", plist("", "<dict><key>CF$UID</key><integer>7</integer></dict>")},
        {"negative reference", plist("", "<dict><key>CF$UID</key><integer>-1</integer></dict>")},
        {"object without class", plist("<dict><key>a</key><string>b</string></dict>")},
        {"array holding itself",
         plist("<dict><key>$class</key><string>NSArray</string><key>NS.objects</key><array><dict><key>CF$UID</key>"
               "<integer>1</integer></dict></array></dict>")},
        {"dictionary with fewer keys than values",
         plist("<dict><key>$class</key><string>NSDictionary</string><key>NS.keys</key><array/><key>NS.objects</key>"
               "<array><dict><key>CF$UID</key><integer>0</integer></dict></array></dict>")},
    };
    for (const auto& test : cases) {
        EXPECT_THROW(KeyedUnarchiver::unarchiveObjectWithData(test.bytes, kNodeOnly), Exception) << test.what;
    }
}

TEST(KeyedArchiverTest, ObjectsThatCannotCodeThemselvesAreRefusedWhenWritten)
{
    class Plain : public Object {
    public:
        static Ref<Plain> make() { return Ref<Plain>::adopt(new Plain); }

    protected:
        ~Plain() override = default;
    };
    EXPECT_THROW(KeyedArchiver::archivedDataWithRootObject(Array::make({Plain::make()}).get()), Exception);
}

} // namespace
