#pragma once

// How much memory the machine has, and whether a document of so many cells may be opened or
// imported on it. The figures are read once, when the first reading succeeds.

#include <cstdint>

/// The memory figures of one machine, in pages.
struct KRUMemoryFigures {
    std::uint64_t pageSize = 0;
    /// Physical memory in pages, counted at most up to 4 GB.
    std::uint64_t totalPages = 0;
    /// The pages kept back for the system: 75 % of memory up to 512 MB, 50 % up to 1 GB, 30 %
    /// up to 2 GB, 20 % above.
    std::uint64_t overheadPages = 0;

    /// The figures of a machine with that much physical memory.
    static KRUMemoryFigures forMachine(std::uint64_t memoryBytes, std::uint64_t pageSize);
    std::uint64_t memoryInMegabytes() const;
};

/// Physical memory in pages (capped at 4 GB); 0 when it cannot be read.
std::uint64_t KRUMemoryTotalPageCount();
/// The memory left to the program (total less the system's share), in megabytes; 0 when the page
/// count cannot be read.
std::uint64_t KRUMemoryEstimatedMemoryInMegabytes();
/// The boolean default "IgnoreMemoryChecks", read once.
bool ignoreMemoryChecks();

/// Whether a document of that many cells may be opened. Answers yes without measuring when the
/// memory checks are switched off or the memory cannot be read; a refusal is logged.
bool isThereEnoughMemory(std::uint32_t cellCount, double bytesPerCell);
/// Whether a document of that many cells may be imported.
bool isThereEnoughMemoryToImport(std::uint32_t cellCount, double bytesPerCell);

/// The same decisions for a machine with the given figures.
bool isThereEnoughMemory(const KRUMemoryFigures& figures, std::uint32_t cellCount, double bytesPerCell);
bool isThereEnoughMemoryToImport(const KRUMemoryFigures& figures, std::uint32_t cellCount, double bytesPerCell);
