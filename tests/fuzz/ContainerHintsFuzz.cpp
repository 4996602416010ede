// Container hints as a reopened document hands them to paged layout: any list of hints over a
// small body of four pages and two sections. Hints that are not trusted leave no container and
// no page behind; trusted ones make pages only as far as the hints and the text reach. Each hint is 16 bytes: range start and length, page, section and layout indexes
// (one byte each, with two more bytes widening the page index), the attachment position, the
// anchor and the flags.

#include "FuzzSupport.h"

#include "KRWPBackgroundTaskManager.h"
#include "KRWPContainer.h"
#include "KRWPContainerHint.h"
#include "KRWPController.h"
#include "KRWPPage.h"
#include "KRWPPageController.h"
#include "KRWPPagedLayoutManager.h"
#include "KRWPParagraphStyle.h"
#include "KRWPCharacterStyle.h"
#include "KRWPLayoutStyle.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUTextServices.h"
#include "KRUUndoManager.h"

#include "Class.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <memory>
#include <vector>

namespace {

class FuzzPage : public KRWPPage {
public:
    KRWPContainer* firstBodyContainer() const override { return body.empty() ? nullptr : body.front(); }
    KRWPContainer* lastBodyContainer() const override { return body.empty() ? nullptr : body.back(); }
    void removeBodyContainersWithInvalidation(bool) override { body.clear(); }
    void containerAdded(KRWPContainer* container, KRWPPageContainerType type) override
    {
        if (type == KRWPPageContainerType::Body)
            body.push_back(container);
    }
    void containerRemoved(KRWPContainer* container, KRWPPageContainerType) override
    {
        std::erase(body, container);
    }
    Range bodyTextRange() const override { return bodyRange; }
    void setBodyTextRange(Range range) override { bodyRange = range; }
    KRWPContainer* headerContainer() const override { return nullptr; }
    KRWPContainer* footerContainer() const override { return nullptr; }
    Rect footnoteAreaRect() const override { return area; }
    void setFootnoteAreaRect(const Rect& rect) override { area = rect; }
    Range footnoteRange() const override { return notes; }
    void setFootnoteRange(Range range) override { notes = range; }
    std::uint32_t footnoteAutoNumber() const override { return autoNumber; }
    void setFootnoteAutoNumber(std::uint32_t number) override { autoNumber = number; }
    void removeFootnotes() override {}
    void removeFootnotesFromEnd(std::uint32_t) override {}
    void invalidateRect(const Rect&) override {}

    std::vector<KRWPContainer*> body;
    Range bodyRange{0, 0};
    Rect area;
    Range notes{0, 0};
    std::uint32_t autoNumber = 1;
};

class FuzzPageController : public KRWPPageController {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("FuzzPageController", &KRWPPageController::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }
    static Ref<FuzzPageController> make() { return Ref<FuzzPageController>::adopt(new FuzzPageController); }

    void setBodyLayoutManager(KRWPPagedLayoutManager*) override {}
    std::uint32_t pageCount() const override { return std::uint32_t(pages.size()); }
    KRWPPage* pageAtIndex(std::uint32_t index) const override
    {
        return index < pages.size() ? pages[index].get() : nullptr;
    }
    KRWPPage* pageAtIndex(std::uint32_t index, KRWPSection*, bool) override
    {
        // A page far past what the hints could need is the finding this target looks for.
        TOLVANE_FUZZ_CHECK(index < 4096);
        while (pages.size() <= index)
            pages.push_back(std::make_unique<FuzzPage>());
        return pages[index].get();
    }
    void removePagesForRange(Range range) override
    {
        if (range.location < pages.size())
            pages.resize(range.location);
    }
    std::uint32_t lastVisiblePage() const override { return pages.empty() ? Range::NotFound : 0; }
    Range visiblePageRange() const override { return {0, 1}; }
    bool pageIndexIsVisible(std::uint32_t index) const override { return index == 0; }
    void containerMoved(KRWPContainer*, KRWPPageContainerType, std::uint32_t) override {}
    void layoutManagerFinished() override {}

    std::vector<std::unique_ptr<FuzzPage>> pages;

protected:
    FuzzPageController() = default;
    ~FuzzPageController() override = default;
};

class FuzzServices : public KRUTextServices {
public:
    Object* valueForProperty(const QString& key) const override { return values->objectForKey(key).get(); }
    Ref<MutableDictionary> values = MutableDictionary::make();
};

class FuzzHost : public Object, public KRSStylesheetHost, public KRUTextServicesHolder {
public:
    static const ::Class& staticClass()
    {
        static ::Class record("ContainerHintsFuzzHost", &Object::staticClass());
        return record;
    }
    const ::Class& objectClass() const override { return staticClass(); }
    static Ref<FuzzHost> make() { return Ref<FuzzHost>::adopt(new FuzzHost); }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<FuzzHost*>(this); }
    KRUTextServices* textServices() const override { return const_cast<FuzzServices*>(&services); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();
    FuzzServices services;

protected:
    FuzzHost() = default;
    ~FuzzHost() override = default;
};

struct Fixture {
    Ref<FuzzHost> host = FuzzHost::make();
    Ref<KRSStylesheet> sheet;

    Fixture()
    {
        host->services.values->setObject(Number::fromBool(false), kKRWPShowOutlinerProperty());
        KRWPParagraphStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        KRWPLayoutStyle::registerClass();
        KRWPSectionStyle::registerClass();
        sheet = KRSStylesheet::make(host.get());
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPSectionStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        Ref<MutableDictionary> font = MutableDictionary::make();
        font->setObject(String::make(QStringLiteral("DejaVuSans")), KRWPFontNameProperty());
        font->setObject(Number::fromFloat(12), KRWPFontSizeProperty());
        paragraph = objectCast<KRWPParagraphStyle>(sheet->createStyleOfClass(
            KRWPParagraphStyle::staticClass(), QStringLiteral("hinted"), QStringLiteral("hinted"), QString(),
            font.get(), false));
    }

    Ref<KRWPParagraphStyle> paragraph;
};

std::uint32_t byteAt(const std::uint8_t* data, std::size_t size, std::size_t index)
{
    return index < size ? data[index] : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::ensureApplication();
    static Fixture fixture;

    Ref<KRWPStorage> storage =
        KRWPStorage::create(fixture.sheet.get(), KRWPStorageKindBody, QStringLiteral("one\u0005two\u0005three four"));
    Ref<KRWPSection> second = KRWPSection::create(
        QStringLiteral("Second"),
        dynamic_cast<KRWPSectionStyle*>(fixture.sheet->styleWithIdentifier(KRWPSectionStyle::defaultStyleIdentifier())));
    storage->insertSection(second.get(), 13);
    storage->setVisibleParagraphStyle(fixture.paragraph.get(), {0, storage->length() + 1});
    Ref<KRWPController> controller = KRWPController::create(storage.get());
    controller->setServices(&fixture.host->services);
    Ref<FuzzPageController> pages = FuzzPageController::make();
    Ref<KRWPPagedLayoutManager> manager = KRWPPagedLayoutManager::create(controller.get(), pages.get());

    std::vector<Ref<KRWPContainerHint>> hints;
    for (std::size_t at = 0; at + 16 <= size && hints.size() < 64; at += 16) {
        const auto b = [&](std::size_t k) { return byteAt(data, size, at + k); };
        const std::uint32_t page = b(2) | b(6) << 8 | b(7) << 16;
        const float position = float(b(8)) * 15;
        hints.push_back(KRWPContainerHint::create({b(0), b(1)}, Rect::makeXYWH(72, 72, 468, float(b(9)) * 4), page,
                                                  b(3), b(4), position, b(5), b(10) & 1, b(10) & 2));
    }
    const std::uint32_t version = size % 16 == 1 ? data[size - 1] : KRWPPagedLayoutManager::containerHintsVersion();
    const bool trusted = manager->setUpContainersWithContainerHints(hints, version);
    if (!trusted) {
        TOLVANE_FUZZ_CHECK(manager->containerCount() == 0);
        TOLVANE_FUZZ_CHECK(pages->pageCount() == 0);
    } else {
        // A page per hint at most, and the few the rest of the text takes when it is laid out.
        TOLVANE_FUZZ_CHECK(pages->pageCount() <= hints.size() + storage->length() + 1);
    }
    manager->terminateBackgroundLayoutTasks();
    KRWPBackgroundTaskManager::sharedInstance()->performSteps();
    manager->cleanup();
    storage->setController(nullptr);
    return 0;
}
