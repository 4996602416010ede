#include "KRUMemory.h"

#include "KRULog.h"

#include "UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t Megabyte = 1u << 20;
constexpr std::uint64_t Gigabyte = 1u << 30;

// Read once, on the first reading that succeeds; a failed reading is tried again next time.
std::mutex figuresLock;
bool figuresRead = false;
KRUMemoryFigures processFigures;

/// The process's figures, or null when the machine cannot be asked.
const KRUMemoryFigures* machineFigures()
{
    std::lock_guard guard(figuresLock);
    if (figuresRead)
        return &processFigures;
    struct sysinfo info {};
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // The statistics call only tests that the system answers, as the page size does.
    if (::sysinfo(&info) != 0 || pageSize <= 0)
        return nullptr;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const std::uint64_t bytes = pages > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
    processFigures = KRUMemoryFigures::forMachine(bytes, std::uint64_t(pageSize));
    figuresRead = true;
    return &processFigures;
}

} // namespace

KRUMemoryFigures KRUMemoryFigures::forMachine(std::uint64_t memoryBytes, std::uint64_t pageSize)
{
    KRUMemoryFigures figures;
    figures.pageSize = pageSize;
    if (pageSize == 0)
        return figures;
    figures.totalPages = std::min(memoryBytes / pageSize, 4 * (Gigabyte / pageSize));
    const std::uint64_t bytes = figures.totalPages * pageSize;
    double systemShare = 0.2;
    if (bytes <= 512 * Megabyte)
        systemShare = 0.75;
    else if (bytes <= Gigabyte)
        systemShare = 0.5;
    else if (bytes <= 2 * Gigabyte)
        systemShare = 0.3;
    figures.overheadPages = std::uint64_t(double(figures.totalPages) * systemShare);
    return figures;
}

std::uint64_t KRUMemoryFigures::memoryInMegabytes() const
{
    return totalPages * pageSize / Megabyte;
}

std::uint64_t KRUMemoryTotalPageCount()
{
    const KRUMemoryFigures* figures = machineFigures();
    return figures ? figures->totalPages : 0;
}

std::uint64_t KRUMemoryEstimatedMemoryInMegabytes()
{
    const KRUMemoryFigures* figures = machineFigures();
    if (!figures || figures->totalPages == 0)
        return 0;
    return (figures->totalPages - figures->overheadPages) * figures->pageSize / Megabyte;
}

bool ignoreMemoryChecks()
{
    // 0 not read yet, 1 off, 2 on; concurrent first reads find the same value.
    static std::atomic<int> setting{0};
    int known = setting.load(std::memory_order_relaxed);
    if (known == 0) {
        known = UserDefaults::standard().boolForKey(QStringLiteral("IgnoreMemoryChecks")) ? 2 : 1;
        setting.store(known, std::memory_order_relaxed);
    }
    return known == 2;
}

namespace {

/// The machine's figures for a memory check; null when checks are switched off or the machine
/// gave no figures, and then every check passes.
const KRUMemoryFigures* figuresToCheck()
{
    if (ignoreMemoryChecks())
        return nullptr;
    const KRUMemoryFigures* figures = machineFigures();
    return figures && figures->totalPages != 0 ? figures : nullptr;
}

} // namespace

bool isThereEnoughMemory(std::uint32_t cellCount, double bytesPerCell)
{
    const KRUMemoryFigures* figures = figuresToCheck();
    return !figures || isThereEnoughMemory(*figures, cellCount, bytesPerCell);
}

bool isThereEnoughMemoryToImport(std::uint32_t cellCount, double bytesPerCell)
{
    const KRUMemoryFigures* figures = figuresToCheck();
    return !figures || isThereEnoughMemoryToImport(*figures, cellCount, bytesPerCell);
}

bool isThereEnoughMemory(const KRUMemoryFigures& figures, std::uint32_t cellCount, double bytesPerCell)
{
    if (figures.pageSize == 0)
        return true;
    const std::uint64_t ram = figures.memoryInMegabytes();
    bool enough;
    if (ram < 512)
        enough = double(cellCount) * bytesPerCell / double(figures.pageSize)
            <= double(figures.totalPages - figures.overheadPages);
    else if (ram == 512)
        enough = cellCount <= 510000;
    else if (ram < 1024)
        enough = cellCount <= 1000000;
    else if (ram == 1024)
        enough = cellCount <= 1200000;
    else
        enough = cellCount <= 510000;
    if (!enough) {
        KRULog(100, "Not enough memory to open a document with %i cells on a machine with %i MB of RAM", cellCount,
               int(ram));
    }
    return enough;
}

bool isThereEnoughMemoryToImport(const KRUMemoryFigures& figures, std::uint32_t cellCount, double bytesPerCell)
{
    if (figures.pageSize == 0)
        return true;
    const std::uint64_t free = figures.totalPages - figures.overheadPages;
    std::uint64_t usable = free;
    if (figures.totalPages <= Gigabyte / figures.pageSize)
        usable = std::uint64_t(double(free) * 0.45);
    else if (figures.totalPages <= 2 * (Gigabyte / figures.pageSize))
        usable = std::uint64_t(double(free) * 0.8);
    if (double(cellCount) * bytesPerCell / double(figures.pageSize) <= double(usable))
        return true;
    KRULog(100, "Not enough memory to import a document with %i cells on a machine with %i MB of RAM", cellCount,
           int(figures.memoryInMegabytes()));
    return false;
}
