// Speed of layout runs: typing into a long chain of containers lays out only the container it
// types in, where laying everything out again grows with the text.

#include "KRWPCharacterStyle.h"
#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPLayoutManager.h"
#include "KRWPParagraphStyle.h"
#include "KRWPStorage.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStylesheet.h"
#include "KRSStylesheetHost.h"

#include "KRUUndoManager.h"

#include "MutableDictionary.h"
#include "Number.h"
#include "String.h"

#include <benchmark/benchmark.h>

namespace {

class BenchDocument : public Object, public KRSStylesheetHost {
    TV_OBJECT(BenchDocument)
public:
    static Ref<BenchDocument> make() { return Ref<BenchDocument>::adopt(new BenchDocument); }
    UndoManager* undoManager() const override { return manager.get(); }
    Object* document() const override { return const_cast<BenchDocument*>(this); }

    Ref<KRUUndoManager> manager = KRUUndoManager::make();

protected:
    BenchDocument() = default;
    ~BenchDocument() override = default;
};

TV_DEFINE_CLASS(BenchDocument, Object)

/// One paragraph of the fox sentence per container, in a chain of as many containers as asked.
struct ContainerChain {
    explicit ContainerChain(int paragraphs)
    {
        KRWPParagraphStyle::registerClass();
        KRWPCharacterStyle::registerClass();
        sheet = KRSStylesheet::make(document.get());
        KRWPParagraphStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        KRWPCharacterStyle::ensureStylesInStylesheet(sheet.get(), true, true);
        QString text;
        for (int i = 0; i < paragraphs; ++i)
            text += QStringLiteral("The quick brown fox jumps over the lazy dog\n");
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, text);
        Ref<MutableDictionary> map = MutableDictionary::make();
        map->setObject(String::make(QStringLiteral("DejaVuSans")), KRWPFontNameProperty());
        map->setObject(Number::fromFloat(12), KRWPFontSizeProperty());
        Ref<KRSStyle> style = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("bench"),
                                                       QStringLiteral("bench"), QString(), map.get(), false);
        storage->setVisibleParagraphStyle(style.get(), {0, storage->length() + 1});
        controller = KRWPController::create(storage.get());
        manager = KRWPLayoutManager::create(controller.get());
        // The sentence takes two lines at 200 wide, which a container 30 high holds.
        for (int i = 0; i <= paragraphs; ++i) {
            Ref<KRWPContainer> container =
                KRWPContainer::create(Rect::makeXYWH(0, 0, 200, 30), manager.get(), manager->containerCount());
            manager->addContainer(container.get());
        }
        manager->layoutAll(0);
    }
    ~ContainerChain()
    {
        manager->cleanup();
        storage->setController(nullptr);
    }

    Ref<BenchDocument> document = BenchDocument::make();
    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRWPController> controller;
    Ref<KRWPLayoutManager> manager;
};

/// Types a character into the first paragraph and takes it out again, laying out each edit.
void BM_TypingInTheFirstContainer(benchmark::State& state)
{
    ContainerChain chain(int(state.range(0)));
    for (auto _ : state) {
        chain.storage->insertString(QStringLiteral("x"), 4);
        chain.manager->layoutRange({4, 1}, 1, 0);
        chain.storage->deleteTextInRange({4, 1});
        chain.manager->layoutRange({4, 0}, -1, 0);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypingInTheFirstContainer)->Arg(10)->Arg(100);

/// The floor of the above: the whole chain laid out again after each edit.
void BM_LayingOutTheWholeChain(benchmark::State& state)
{
    ContainerChain chain(int(state.range(0)));
    for (auto _ : state)
        chain.manager->layoutAll(0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayingOutTheWholeChain)->Arg(10)->Arg(100);

} // namespace
