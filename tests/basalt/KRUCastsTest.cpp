#include "KRUCasts.h"
#include "KRUMethodReplacement.h"

#include "Array.h"
#include "MutableArray.h"
#include "String.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// A protocol: an abstract class that objects adopt.
class Greeting {
public:
    virtual ~Greeting() = default;
    virtual QString greet() const = 0;
};

class Speaker : public Object {
    TV_OBJECT(Speaker)
protected:
    ~Speaker() override = default;
};
class LoudSpeaker : public Speaker, public Greeting {
    TV_OBJECT(LoudSpeaker)
public:
    QString greet() const override { return u"HELLO"_s; }
protected:
    ~LoudSpeaker() override = default;
};

TV_DEFINE_CLASS(Speaker, Object)
TV_DEFINE_CLASS(LoudSpeaker, Speaker)

Class::Implementation answering(const QString& text)
{
    return [text](Object&, const Arguments&) -> Ref<Object> { return str(text); };
}

} // namespace

TEST(KRUCastsTest, AnswersTheObjectOnlyWhenItIsOfTheClassOrProtocol)
{
    const Ref<Object> loud = makeRef<LoudSpeaker>();
    const Ref<Object> plain = makeRef<Speaker>();
    Object* none = nullptr;

    EXPECT_EQ(KRUDynamicCast<Speaker>(loud.get()), loud.get()); // a subclass instance
    EXPECT_EQ(KRUDynamicCast<LoudSpeaker>(plain.get()), nullptr);
    EXPECT_EQ(KRUDynamicCast<Speaker>(none), nullptr);
    EXPECT_EQ(KRUDynamicCast<Speaker>(loud), loud);
    EXPECT_FALSE(KRUDynamicCast<Array>(loud));

    EXPECT_EQ(KRUDynamicCast(Speaker::staticClass(), loud.get()), loud.get());
    EXPECT_EQ(KRUDynamicCast(LoudSpeaker::staticClass(), plain.get()), nullptr);
    EXPECT_EQ(KRUDynamicCast(Speaker::staticClass(), none), nullptr);

    Greeting* greeting = KRUProtocolCast<Greeting>(loud.get());
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->greet(), u"HELLO"_s);
    EXPECT_EQ(KRUProtocolCast<Greeting>(plain.get()), nullptr);
    EXPECT_EQ(KRUProtocolCast<Greeting>(none), nullptr);
}

TEST(KRUMethodReplacementTest, ReplacesAtTheDefiningClassAndAnswersTheOldImplementation)
{
    static Class baseClass("KRUMethodReplacementTestBase", &Object::staticClass());
    static Class derivedClass("KRUMethodReplacementTestDerived", &baseClass);
    baseClass.addMethod(Selector("speak"), answering(u"base"_s));
    baseClass.addMethod(Selector("shout"), answering(u"shout"_s));

    // Replacing through the subclass changes the superclass that defines the method.
    Class::Implementation old = KRReplaceMethodImplementation(derivedClass, Selector("speak"), answering(u"new"_s));
    ASSERT_TRUE(old);
    EXPECT_FALSE(derivedClass.definesMethod(Selector("speak")));
    Object& anyObject = *str(u"receiver"_s);
    EXPECT_EQ(old(anyObject, {})->description(), u"base"_s);
    EXPECT_EQ(baseClass.implementation(Selector("speak"))(anyObject, {})->description(), u"new"_s);

    // With a selector the class has.
    old = KRReplaceMethodImplementationWithSelector(derivedClass, Selector("speak"), Selector("shout"));
    EXPECT_EQ(old(anyObject, {})->description(), u"new"_s);
    EXPECT_EQ(derivedClass.implementation(Selector("speak"))(anyObject, {})->description(), u"shout"_s);

    // A selector the class does not implement changes nothing, either way round.
    EXPECT_FALSE(KRReplaceMethodImplementationWithSelector(derivedClass, Selector("speak"), Selector("whisper")));
    EXPECT_FALSE(KRReplaceMethodImplementation(derivedClass, Selector("whisper"), answering(u"x"_s)));
    EXPECT_FALSE(derivedClass.instancesRespondTo(Selector("whisper")));
    EXPECT_EQ(derivedClass.implementation(Selector("speak"))(anyObject, {})->description(), u"shout"_s);

    // From another class.
    static Class otherClass("KRUMethodReplacementTestOther", &Object::staticClass());
    otherClass.addMethod(Selector("sing"), answering(u"la"_s));
    old = KRReplaceMethodImplementationWithSelectorOnClass(derivedClass, Selector("speak"), otherClass,
                                                           Selector("sing"));
    EXPECT_EQ(old(anyObject, {})->description(), u"shout"_s);
    EXPECT_EQ(baseClass.implementation(Selector("speak"))(anyObject, {})->description(), u"la"_s);
}
