#pragma once

#include "Object.h"

#include <QString>

/// Facts about the running system and machine, as texts. Class methods only. Each answers a null
/// QString when the system cannot say.
class KRUSystemInfo final : public Object {
    TV_OBJECT(KRUSystemInfo)
public:
    /// The system's version as "major.minor.maintenance" (the kernel release; a missing
    /// maintenance number reads 0).
    static QString systemVersion();
    /// "PPC", "Intel" or "N/A" for any other processor family.
    static QString processorName();
    /// The machine's serial number, where the firmware tells it to this user.
    static QString serialNumber();
    /// The hardware address of the primary network interface, "xx:xx:xx:xx:xx:xx" in lower case.
    static QString primaryMacAddress();

    /// The version text of a kernel release string ("6.1.0-18-amd64" → "6.1.0"); null when it
    /// does not begin with major and minor numbers.
    static QString versionFromRelease(const QString& release);
    /// The processor name of a machine architecture ("x86_64" → "Intel").
    static QString processorNameFromMachine(const QString& machine);
    /// The address text of a hardware address given as "a:b:c:d:e:f" in hexadecimal; null unless
    /// it has exactly six bytes.
    static QString macAddressFromText(const QString& text);

private:
    KRUSystemInfo() = delete;
protected:
    ~KRUSystemInfo() override = default;
};
