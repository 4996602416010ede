#include "KRUSystem.h"

#include <QDir>
#include <QStandardPaths>

#include <atomic>
#include <cstdio>
#include <ctime>

#if defined(__powerpc__) || defined(__powerpc64__)
#include <sys/auxv.h>
#endif

std::uint32_t GetSystemVersion()
{
    return 0x000A0005;
}

bool IsAltiVecAvailable()
{
    // 0 not asked yet, 1 no, 2 yes; concurrent first calls find the same answer.
    static std::atomic<int> answer{0};
    int known = answer.load(std::memory_order_relaxed);
    if (known == 0) {
        bool available = false;
#if defined(__powerpc__) || defined(__powerpc64__)
        available = (getauxval(AT_HWCAP) & PPC_FEATURE_HAS_ALTIVEC) != 0;
#endif
        known = available ? 2 : 1;
        answer.store(known, std::memory_order_relaxed);
    }
    return known == 2;
}

bool KRUIsMathTypeAvailable()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        const QStringList entries = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString& entry : entries) {
            if (entry.compare(QStringLiteral("mathtype.desktop"), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

double KRUUptime()
{
    // The boot-time clock counts from the system's start, suspended time included.
    timespec sinceBoot{};
    if (::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) {
        std::perror("sysctl");
        return -1.0;
    }
    return double(sinceBoot.tv_sec) + double(sinceBoot.tv_nsec) * 1e-9;
}
