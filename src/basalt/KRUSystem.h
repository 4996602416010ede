#pragma once

// Facts about the operating system and the machine.

#include <cstdint>

/// The operating-system version packed as major << 16 | minor. It answers 10.5 (0x000A0005):
/// every code path chosen by system release takes the newest branch.
std::uint32_t GetSystemVersion();
/// Whether the processor has the PowerPC vector unit. Asked once and kept.
bool IsAltiVecAvailable();
/// Whether the outside equation editor (MathType) is installed: a desktop entry of that name in
/// the system's application folders. Asked afresh each time.
bool KRUIsMathTypeAvailable();
/// Seconds since the system started; -1.0, with the system's error for "sysctl" on standard
/// error, when the clock cannot be read.
double KRUUptime();
