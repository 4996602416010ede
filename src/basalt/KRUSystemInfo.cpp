#include "KRUSystemInfo.h"

#include "Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/utsname.h>

TV_DEFINE_CLASS(KRUSystemInfo, Object)

namespace {

QString firstLineOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Device-tree properties end in a NUL, firmware files in a line feed.
    QByteArray bytes = file.read(4096);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromUtf8(bytes).section(u'\n', 0, 0).trimmed();
}

} // namespace

QString KRUSystemInfo::versionFromRelease(const QString& release)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(release);
    if (!match.hasMatch())
        return {};
    const int maintenance = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    return formatted("%d.%d.%d", match.captured(1).toInt(), match.captured(2).toInt(), maintenance);
}

QString KRUSystemInfo::processorNameFromMachine(const QString& machine)
{
    static const QStringList intel = {QStringLiteral("x86_64"), QStringLiteral("amd64"), QStringLiteral("i386"),
                                      QStringLiteral("i486"),   QStringLiteral("i586"),  QStringLiteral("i686")};
    if (intel.contains(machine))
        return QStringLiteral("Intel");
    if (machine.startsWith(QStringLiteral("ppc")) || machine.startsWith(QStringLiteral("powerpc")))
        return QStringLiteral("PPC");
    return QStringLiteral("N/A");
}

QString KRUSystemInfo::macAddressFromText(const QString& text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 6)
        return {};
    unsigned bytes[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        bytes[i] = parts[i].toUInt(&ok, 16);
        if (!ok || parts[i].isEmpty() || parts[i].size() > 2)
            return {};
    }
    return formatted("%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
}

QString KRUSystemInfo::systemVersion()
{
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    return versionFromRelease(QString::fromLocal8Bit(names.release));
}

QString KRUSystemInfo::processorName()
{
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    return processorNameFromMachine(QString::fromLocal8Bit(names.machine));
}

QString KRUSystemInfo::serialNumber()
{
    // The firmware's table (often readable by the administrator only), then the device tree.
    for (const char* path : {"/sys/class/dmi/id/product_serial", "/sys/firmware/devicetree/base/serial-number"}) {
        const QString serial = firstLineOfFile(QString::fromLatin1(path));
        if (!serial.isEmpty())
            return serial;
    }
    return {};
}

QString KRUSystemInfo::primaryMacAddress()
{
    // The primary interface is the first built-in one (backed by a device, not virtual) in name
    // order; interfaces without a device are a fallback.
    const QDir interfaces(QStringLiteral("/sys/class/net"));
    const QStringList names = interfaces.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    QString fallback;
    for (const QString& name : names) {
        if (name == QStringLiteral("lo"))
            continue;
        const QString folder = interfaces.filePath(name);
        if (firstLineOfFile(folder + QStringLiteral("/type")) != QStringLiteral("1")) // Ethernet-style addresses
            continue;
        const QString address = macAddressFromText(firstLineOfFile(folder + QStringLiteral("/address")));
        if (address.isNull() || address == QStringLiteral("00:00:00:00:00:00"))
            continue;
        if (QFileInfo::exists(folder + QStringLiteral("/device")))
            return address;
        if (fallback.isNull())
            fallback = address;
    }
    return fallback;
}
