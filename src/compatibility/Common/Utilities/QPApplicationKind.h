#pragma once

#include <cstdint>

/// The running program's four-character kind code, asked of the application object once it
/// answers for the program (`KRUApplicationServices`) and kept for the process; 0 while no such
/// application object exists.
std::uint32_t QPApplicationKind();
/// Sets the kept code directly.
void QPSetApplicationKind(std::uint32_t kind);
