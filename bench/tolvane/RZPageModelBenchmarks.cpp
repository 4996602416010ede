// Speed of reaching a page's contents: every content accessor goes through `loadedData`, so asking
// a loaded page again must cost no more than a pointer test and one comparison, and a change of
// page only the unload queue's lock, a removal by identity and an append.

#include "RZPageModel.h"
#include "RZSiteModel.h"

#include "GuiBenchmarkMain.h"

#include <benchmark/benchmark.h>


#include <vector>

namespace {

/// Asking the same loaded page again and again: the path of every content access while a page is
/// edited.
void BM_LoadedDataOfTheSamePage(benchmark::State& state)
{
    const Ref<RZPageModel> page = RZPageModel::createWithName(QStringLiteral("Page"));
    for (auto _ : state)
        benchmark::DoNotOptimize(page->loadedData());
}
BENCHMARK(BM_LoadedDataOfTheSamePage);

/// Asking pages of a site in turn, each touch moving a page to the recent end of the queue: the
/// cost of a change of page with as many pages known as the argument.
void BM_LoadedDataAcrossPages(benchmark::State& state)
{
    const Ref<RZSiteModel> site = RZSiteModel::createWithName(QStringLiteral("Site"));
    std::vector<Ref<RZPageModel>> pages;
    for (int i = 0; i < state.range(0); ++i) {
        pages.push_back(RZPageModel::createWithName(QStringLiteral("Page %1").arg(i)));
        site->insertNode(pages.back().get(), site->countOfNodes());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pages[next]->loadedData());
        next = (next + 1) % pages.size();
    }
    RZPageModel::removeAllPagesFromQueueWithoutUnloading();
}
BENCHMARK(BM_LoadedDataAcrossPages)->Arg(2)->Arg(100);

} // namespace

// Pages lay themselves out with the toolkit's geometry.
int main(int argc, char** argv)
{
    return runBenchmarksWithGuiApplication(argc, argv);
}
