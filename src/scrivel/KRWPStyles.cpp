#include "KRWPStyles.h"

#include "KRWPStorage.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRUAssert.h"

#include "Array.h"
#include "Bundle.h"
#include "Color.h"
#include "Set.h"

#include <QSet>

#include <cmath>

namespace {

QString stylesLocalized(const QString& english)
{
    static const Ref<Bundle> bundle = Bundle::forClass(KRWPStorage::staticClass());
    return bundle ? bundle->localizedString(english) : english;
}

const char* rgbColorWord(const Color& color)
{
    const Ref<Color> rgb = color.usingColorSpace(Color::Space::CalibratedRGB);
    if (!rgb)
        return nullptr;
    const float r = rgb->redComponent();
    const float g = rgb->greenComponent();
    const float b = rgb->blueComponent();
    const float h = rgb->hueComponent();
    const float v = rgb->brightnessComponent();
    if (r < 0.02f && g < 0.02f && b < 0.02f)
        return "Black";
    if (r > 0.98f && g > 0.98f && b > 0.98f)
        return "White";
    if (std::fabs(r - g) < 0.05f && std::fabs(r - b) < 0.05f)
        return "Gray";
    if (h >= 0.916f || h <= 0.041f)
        return "Red";
    if (h <= 0.125f)
        return v > 0.75f ? "Orange" : "Brown";
    if (h <= 0.25f)
        return "Yellow";
    if (h <= 0.416f)
        return "Green";
    if (h <= 0.583f)
        return "Cyan";
    if (h <= 0.75f)
        return "Blue";
    if (h <= 0.916f)
        return v > 0.6f ? "Magenta" : "Purple";
    return nullptr;
}

} // namespace

void KRWPAppendPropertyNameSeparator(QString& text)
{
    static const QString separator = stylesLocalized(QStringLiteral(", "));
    if (!text.isEmpty())
        text += separator;
}

QString KRWPColorName(const Color& color)
{
    const char* word = rgbColorWord(color);
    const QString name = word ? stylesLocalized(QString::fromLatin1(word)) : QString();
    if (name.isEmpty()) {
        KRU_CFAIL("Unable to generate a color name.");
        return QString();
    }
    return name;
}

QString KRWPUniqueNameWithParentName(const QString& parentName, const Class& styleClass,
                                     const KRSStylesheet* stylesheet)
{
    QString base = QStringLiteral("Style");
    qint64 counter = 1;
    bool joined = true;
    if (!parentName.isNull()) {
        qsizetype start = parentName.size();
        while (start > 0 && parentName.at(start - 1).isDigit() && parentName.at(start - 1).unicode() < 0x80)
            --start;
        const QString digits = parentName.mid(start);
        const qint64 number = digits.isEmpty() ? 1 : digits.toLongLong();
        if (parentName.isEmpty()) {
            base.clear();
            counter = 1;
            joined = false;
        } else if (start == 0) {
            base.clear();
            counter = number;
            joined = false;
        } else if (parentName.at(start - 1).isSpace()) {
            if (start - 1 == 0) {
                base.clear();
                joined = false;
            } else {
                base = parentName.left(start - 1);
            }
            counter = number;
        } else {
            base = parentName;
            counter = 1;
        }
    }
    QSet<QString> taken;
    if (stylesheet) {
        const Ref<Set> styles = stylesheet->stylesOfClass(styleClass);
        const Ref<Array> all = styles ? styles->allObjects() : nullptr;
        for (std::size_t i = 0; all && i < all->count(); ++i) {
            if (const auto* style = dynamic_cast<const KRSStyle*>(all->objectAtIndex(i).get()))
                taken.insert(style->name());
        }
    }
    QString candidate;
    do {
        ++counter;
        candidate = joined ? base + QLatin1Char(' ') + QString::number(counter) : base + QString::number(counter);
    } while (taken.contains(candidate));
    return candidate;
}

bool KRWPStyleIsRoot(const KRSStyle& style)
{
    return style.parent() == nullptr;
}

bool KRWPStyleIsChildOfStyle(const KRSStyle& style, const KRSStyle& ancestor)
{
    for (const KRSStyle* parent = style.parent(); parent; parent = parent->parent()) {
        if (parent == &ancestor)
            return true;
    }
    return false;
}
