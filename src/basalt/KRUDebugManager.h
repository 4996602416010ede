#pragma once

#include "Object.h"

#include <cstdint>
#include <functional>

class Event;

/// Option bits of the debug manager.
namespace KRUDebugFlag {
constexpr int BeforeEvents = 1;        // checks are wanted before an event is handled
constexpr int AfterEvents = 2;         // checks are wanted after an event is handled
constexpr int CurrentDocumentOnly = 4; // check only the current document
constexpr int LogTime = 8;             // log how long the checks took
} // namespace KRUDebugFlag

/// Runs the consistency checks of open documents: a document that answers "checkDebug" is asked
/// to verify itself, the current one or all of them, with the processor time it took logged when
/// asked for. Main thread only.
class KRUDebugManager : public Object {
    TV_OBJECT(KRUDebugManager)
public:
    /// Processor time in clock ticks of a microsecond, as `std::clock` counts it.
    using ProcessorClock = std::function<std::int64_t()>;

    static KRUDebugManager& instance();
    /// A manager of its own with its own processor clock, for tests.
    static Ref<KRUDebugManager> createForTesting(ProcessorClock clock);

    int flags() const noexcept { return m_flags; }
    void setFlags(int flags) noexcept { m_flags = flags; }
    void toggleFlags(int mask) noexcept { m_flags ^= mask; }

    /// Checks the document controller's current document.
    void checkDebugCurrentDocument();
    /// Checks for a mouse-down or -up, key-down or application-defined event; the current document
    /// only or every open one, by the flags. Other events check nothing.
    void checkDebugWithEvent(const Event* event);

protected:
    explicit KRUDebugManager(ProcessorClock clock);
    ~KRUDebugManager() override;

private:
    void logTime(std::int64_t start) const;

    int m_flags = 0;
    ProcessorClock m_clock;
};
