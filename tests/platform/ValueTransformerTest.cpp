#include "ValueTransformer.h"

#include "Number.h"

#include <gtest/gtest.h>

namespace {
class Doubling : public ValueTransformer {
public:
    static Ref<Doubling> make() { return Ref<Doubling>::adopt(new Doubling); }
    const Class& transformedValueClass() const override { return Number::staticClass(); }
    Ref<Object> transformedValue(const Object* value) const override
    {
        const auto* number = dynamic_cast<const Number*>(value);
        return number ? Number::fromDouble(number->doubleValue() * 2) : nullptr;
    }

protected:
    ~Doubling() override = default;
};
} // namespace

TEST(ValueTransformerTest, RegistryByName)
{
    const QString name = QStringLiteral("ValueTransformerTestDoubling");
    EXPECT_FALSE(ValueTransformer::valueTransformerForName(name));
    const Ref<Doubling> first = Doubling::make();
    ValueTransformer::setValueTransformer(first, name);
    EXPECT_EQ(ValueTransformer::valueTransformerForName(name).get(), first.get());
    const Ref<Doubling> second = Doubling::make();
    ValueTransformer::setValueTransformer(second, name);
    EXPECT_EQ(ValueTransformer::valueTransformerForName(name).get(), second.get());

    // Without reverse transformation the inverse answers nothing.
    EXPECT_FALSE(second->allowsReverseTransformation());
    EXPECT_FALSE(second->reverseTransformedValue(Number::fromInt(4).get()));
    EXPECT_EQ(objectCast<Number>(second->transformedValue(Number::fromInt(4).get()).get())->intValue(), 8);

    ValueTransformer::setValueTransformer(nullptr, name);
    EXPECT_FALSE(ValueTransformer::valueTransformerForName(name));
}
