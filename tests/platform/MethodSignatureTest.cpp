#include "MethodSignature.h"

#include "Exception.h"

#include <gtest/gtest.h>

namespace {

class Shape : public Object {
    TV_OBJECT(Shape)
public:
    static Ref<Shape> make() { return Ref<Shape>::adopt(new Shape); }
protected:
    ~Shape() override = default;
};
TV_DEFINE_CLASS(Shape, Object)

class Square : public Shape {
    TV_OBJECT(Square)
public:
    static Ref<Square> make() { return Ref<Square>::adopt(new Square); }
protected:
    ~Square() override = default;
};
TV_DEFINE_CLASS(Square, Shape)

} // namespace

TEST(MethodSignatureTest, DeclaredTypesAreInheritedAndUndeclaredOnesAreObjects)
{
    const Selector moveBy("moveBy:animated:");
    const Selector rename("rename:");
    Shape::staticClass().addMethod(moveBy, [](Object&, const Arguments&) -> Ref<Object> { return nullptr; });
    Shape::staticClass().addMethod(rename, [](Object&, const Arguments&) -> Ref<Object> { return nullptr; });
    MethodSignature::declare(Shape::staticClass(), moveBy, {QStringLiteral("{Point}"), QStringLiteral("c")});

    const Ref<Square> square = Square::make();
    const Ref<MethodSignature> signature = MethodSignature::forTarget(square.get(), moveBy);
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->numberOfArguments(), 4);
    EXPECT_EQ(signature->argumentType(0), QStringLiteral("@"));
    EXPECT_EQ(signature->argumentType(1), QStringLiteral(":"));
    EXPECT_EQ(signature->argumentType(2), QStringLiteral("{Point}"));
    EXPECT_EQ(signature->argumentType(3), QStringLiteral("c"));
    EXPECT_EQ(signature->argumentType(4), QString());

    const Ref<MethodSignature> plain = MethodSignature::forTarget(square.get(), rename);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->argumentType(2), QStringLiteral("@"));

    EXPECT_FALSE(MethodSignature::forTarget(square.get(), Selector("vanish")));
    EXPECT_FALSE(MethodSignature::forTarget(nullptr, moveBy));
    EXPECT_THROW(MethodSignature::declare(Shape::staticClass(), rename, {}), Exception);
}
