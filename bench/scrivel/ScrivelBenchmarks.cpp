// Speed of the run tables where edits, typing and layout lean on them hardest.

#include "KRWPAttributeTable.h"
#include "KRWPStyleAttributeTable.h"

#include "String.h"

#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>


#include <vector>

namespace {

/// Inserts 10,000 runs one after the other at index 0 of a table without a storage, then
/// removes them again from index 0: the worst case for the record array and the cached index.
void BM_InsertAndRemoveRecordsAtIndexZero(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<Ref<String>> objects;
    objects.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        objects.push_back(String::make(QString::number(i)));
    for (auto _ : state) {
        KRWPStyleAttributeTable table(kCharacterTable, kCharacterTable, nullptr);
        table.SetCharacterCount(std::uint32_t(count));
        for (int i = 0; i < count; ++i)
            table.InsertObjectAndOffsetAtIndex(objects[std::size_t(i)].get(), std::uint32_t(count - 1 - i), 0);
        benchmark::DoNotOptimize(table.Count());
        while (table.Count() > 0)
            table.RemoveAtIndex(0);
        benchmark::DoNotOptimize(table.Count());
    }
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_InsertAndRemoveRecordsAtIndexZero)->Arg(10000)->Unit(benchmark::kMillisecond);

/// Looks up the run in effect at every character in order, as layout walks a text.
void BM_SequentialEffectiveLookups(benchmark::State& state)
{
    const std::uint32_t runs = 10000;
    KRWPStyleAttributeTable table(kCharacterTable, kCharacterTable, nullptr);
    table.SetCharacterCount(runs * 4);
    std::vector<Ref<String>> objects;
    for (std::uint32_t i = 0; i < runs; ++i) {
        objects.push_back(String::make(QString::number(i)));
        table.InsertObjectAndOffsetAtIndex(objects.back().get(), i * 4, i);
    }
    for (auto _ : state) {
        for (std::uint32_t c = 0; c < runs * 4; ++c)
            benchmark::DoNotOptimize(table.CharacterIndexToEffectiveIndex(c));
    }
    state.SetItemsProcessed(state.iterations() * runs * 4);
}
BENCHMARK(BM_SequentialEffectiveLookups);

} // namespace

// Text is measured with the toolkit's fonts.
int main(int argc, char** argv)
{
    return runBenchmarksWithGuiApplication(argc, argv);
}
