#include "KRXTwirlBuild.h"

#include "Dictionary.h"
#include "KRUAssert.h"
#include "KRXAnimationHost.h"
#include "KRXAnimationPluginMenu.h"
#include "KRXEffectDrawing.h"
#include "KRXEffectTiming.h"
#include "KRXEmphasisTransform.h"
#include "KRXStrings.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRXTwirlBuild, KRXAnimationPlugin)
KRX_DEFINE_ANIMATION_PLUGIN(KRXTwirlBuild)

const std::uint64_t kKRXTwirlBuildDirectionVersion = 62005051900ULL;

QString KRXTwirlBuild::animationName()
{
    return QStringLiteral("vantor:spin");
}

int KRXTwirlBuild::animationCategory()
{
    return 2;
}

QString KRXTwirlBuild::animationFilter()
{
    return QStringLiteral("krx:standard");
}

QList<int> KRXTwirlBuild::supportedTypes()
{
    return {1, 2};
}

QString KRXTwirlBuild::localizedMenuString(int)
{
    return KRXLocalizedString(QStringLiteral("Twirl *TwirlBuild*"), QStringLiteral("Twirl"));
}

void KRXTwirlBuild::fillLocalizedDirectionMenu(KRXAnimationPluginMenu* menu, int)
{
    if (!menu)
        return;
    menu->addItemWithValue(143, KRXLocalizedString(QStringLiteral("Clockwise *Twirl*"), QStringLiteral("Clockwise")));
    menu->addItemWithValue(144, KRXLocalizedString(QStringLiteral("Counterclockwise *Twirl*"), QStringLiteral("Counterclockwise")));
    menu->setDefaultValue(143);
}

Rect KRXTwirlBuild::regionForFrame(float, Array* images)
{
    const Rect d = destinationRect();
    KRXTexturedDrawable* object = imageAt(images, 0);
    if (!object)
        return d;
    // The square that holds the object at any angle about its centre.
    const Rect b = object->boundingRect();
    const Point c = object->center();
    const float dx = std::max(std::fabs(b.size.width - c.x), c.x);
    const float dy = std::max(std::fabs(b.size.height - c.y), c.y);
    const float radius = std::sqrt(dx * dx + dy * dy);
    return Rect::makeXYWH(c.x + d.origin.x - radius, c.y + d.origin.y - radius, 2 * radius, 2 * radius);
}

void KRXTwirlBuild::renderFrame(float percent, Array* images)
{
    KRXTexturedDrawable* object = imageAt(images, 0);
    if (!object)
        return;
    const Rect d = destinationRect();
    float turns = storedAnimationType() != 2 ? 2 : -2;
    if (storedDirection() == 144)
        turns = -turns;
    const float e = KRXEase(percent);
    const Point c = object->center();
    krxPushMatrix();
    Ref<KRXEmphasisTransform> spin = KRXEmphasisTransform::transform();
    spin->translateXBy(c.x, c.y, 0);
    spin->rotateByDegrees(e * 360 * turns, 0, 0, 1);
    spin->translateXBy(-c.x, -c.y, 0);
    object->appendEmphasisEffectTransform(spin);
    krxDrawImage(object, d.origin.x, d.origin.y, e, true);
    krxPopMatrix();
}

void KRXTwirlBuild::upgradeAttributes(Ref<Dictionary>* attributes, const QString&, QString* warning, int, std::uint64_t version)
{
    if (!attributes)
        return;
    const bool hasDirection = *attributes && (*attributes)->objectForKey(QStringLiteral("direction"));
    if (hasDirection) {
        if (version < kKRXTwirlBuildDirectionVersion && warning)
            *warning = QStringLiteral("Found unexpected twirl build direction attribute.");
        return;
    }
    Ref<MutableDictionary> amended =
        *attributes ? objectCast<MutableDictionary>((*attributes)->mutableCopy()) : MutableDictionary::make();
    amended->setObject(Number::fromInt(143), QStringLiteral("direction"));
    *attributes = amended;
    if (version >= kKRXTwirlBuildDirectionVersion && warning)
        *warning = QStringLiteral("Did not find expected twirl build direction attribute.");
}

void KRXTwirlBuild::downgradeAttributes(Ref<Dictionary>*, QString*, QString*, int, std::uint64_t version)
{
    KRU_CASSERT(version >= kKRXTwirlBuildDirectionVersion, "Unexpected version");
}
