#pragma once

#include <functional>

/// Sounds the system's alert sound, through the handler that the interface layer installs; a
/// process without one stays silent.
void beep();
using BeepHandler = std::function<void()>;
/// Installs the handler and answers the one before.
BeepHandler setBeepHandler(BeepHandler handler);
