#include "KRWPTypesetter.h"

#include "KRWPHyphenationExceptions.h"
#include "KRWPLayoutState.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"
#include "ScrivelTestSupport.h"

#include "KRHyphenator.h"

#include "KRSStylesheet.h"
#include "KRUTextServices.h"

#include "FourCharCode.h"
#include "Number.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class TypesetterTextServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override
    {
        auto found = values.find(key);
        return found == values.end() ? nullptr : found->second.get();
    }
    std::uint32_t applicationKind() const override { return kind; }

    std::uint32_t kind = 0;
    std::map<QString, Ref<Object>> values;
};

} // namespace

TEST(KRWPTypesetterTest, TakesItsOptionsFromTheTextServices)
{
    const std::uint32_t quiver = fourCharCode("QVRN");
    const std::uint32_t wordProcessor = KRWPTypesetter::wordProcessorApplicationKind();
    struct Case {
        const char* name;
        std::uint32_t kind;
        int storageKind;
        bool ligatures;
        Ref<Object> hyphenate;
        Ref<Object> zone;
        bool noKerning;
        float expectedZone;
    };
    const Case cases[] = {
        {"this program kerns nothing", quiver, KRWPStorageKindBody, true, nullptr, nullptr, true, 18},
        {"the word processor's table cells", wordProcessor, KRWPStorageKindCell, false, Number::fromBool(true), nullptr, true, 18},
        {"the word processor's body", wordProcessor, KRWPStorageKindBody, false, Number::fromBool(true),
         Number::fromFloat(24), false, 24},
        {"a table cell elsewhere", fourCharCode("ABCD"), KRWPStorageKindCell, false, Number::fromBool(false),
         Number::fromInt(9), false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), c.storageKind, QStringLiteral("text"));
        TypesetterTextServices services;
        services.kind = c.kind;
        services.values[kKRWPUseLigaturesProperty()] = Number::fromBool(c.ligatures);
        if (c.hyphenate)
            services.values[kKRWPAutoHyphenationProperty()] = c.hyphenate;
        if (c.zone)
            services.values[kKRWPHyphenationZoneProperty()] = c.zone;
        Ref<KRWPTypesetter> typesetter = KRWPTypesetter::makeTypesetter(storage.get(), &services, nullptr, 3);
        ASSERT_TRUE(typesetter);
        EXPECT_EQ(typesetter->wpKind(), c.storageKind);
        EXPECT_EQ(typesetter->layoutConfigFlags(), 3);
        EXPECT_EQ(typesetter->allowLigatures(), c.ligatures);
        EXPECT_EQ(typesetter->noKerning(), c.noKerning);
        EXPECT_FLOAT_EQ(typesetter->hyphenationZone(), c.expectedZone);
        const bool hyphenates = c.hyphenate && objectCast<const Number>(c.hyphenate.get())->boolValue();
        EXPECT_EQ(typesetter->hyphenateDocument(), hyphenates);
        EXPECT_EQ(typesetter->hyphenator(), hyphenates ? &KRHyphenator::sharedInstance() : nullptr);
        EXPECT_EQ(typesetter->hyphenationExceptions(), &KRWPHyphenationExceptions::sharedExceptions());
    }
    // Without storage or services: kind 0, no options, the zone's default.
    Ref<KRWPTypesetter> bare = KRWPTypesetter::create(nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE(bare->noKerning());
    EXPECT_FALSE(bare->allowLigatures());
    EXPECT_FLOAT_EQ(bare->hyphenationZone(), 18);
}

TEST(KRWPTypesetterTest, TheBaseLaysOutNothingBetweenBeginAndEnd)
{
    Ref<KRWPTypesetter> typesetter = KRWPTypesetter::create(nullptr, nullptr, nullptr, 0);
    EXPECT_FALSE(typesetter->inLayout());
    typesetter->beginLayout(true);
    EXPECT_TRUE(typesetter->inLayout());
    EXPECT_TRUE(typesetter->ignoresCharacterStyles());
    KRWPLayoutState state;
    state.mCharIndex = 7;
    typesetter->beginParagraphLayout(&state, {100, 100}, nullptr, 0);
    EXPECT_EQ(typesetter->layoutLine(&state, nullptr), 7u) << "consumes no text";
    typesetter->endLayout();
    EXPECT_FALSE(typesetter->inLayout());
    typesetter->beginLayout(false);
    EXPECT_FALSE(typesetter->ignoresCharacterStyles());
    EXPECT_FALSE(KRWPTypesetter::useRunecraftTypesetter());
}
