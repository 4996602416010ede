#include "RZSearchFieldInfo.h"

#include "RZArchiveNamespaces.h"

#include "QPProgramBundle.h"

#include "KRDAffineGeometry.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaInfo.h"

#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"

#include "Bundle.h"
#include "Number.h"

#include <mutex>

TV_DEFINE_CLASS(RZSearchFieldInfo, KRDDrawableInfo)

namespace {

/// The five pictures every search field shares, read from the program's resources the first
/// time one is drawn: making or reading a field needs none of them.
struct SearchFieldPictures {
    QImage leftBubbleLeft, leftBubbleRight, rightBubbleLeft, rightBubbleRight, middle;
};

const SearchFieldPictures& searchFieldPictures()
{
    static const SearchFieldPictures pictures = [] {
        SearchFieldPictures loaded;
        const Ref<Bundle> bundle = QPProgramBundle();
        auto read = [&bundle](const char* name) {
            return bundle ? QImage(bundle->pathForResource(QString::fromLatin1(name), QStringLiteral("tiff"))) : QImage();
        };
        loaded.leftBubbleLeft = read("searchfieldleft-left");
        loaded.leftBubbleRight = read("searchfieldleft-right");
        loaded.rightBubbleLeft = read("searchfieldright-left");
        loaded.rightBubbleRight = read("searchfieldright-right");
        loaded.middle = read("searchfield-middle");
        return loaded;
    }();
    return pictures;
}

} // namespace

Ref<RZSearchFieldInfo> RZSearchFieldInfo::createWithGeometry(const KRDAffineGeometry* geometry, KRSStyle* style)
{
    Ref<RZSearchFieldInfo> field = Ref<RZSearchFieldInfo>::adopt(new RZSearchFieldInfo);
    Ref<KRDAffineGeometry> fallback;
    if (!geometry) {
        const Size size = Size::make(170, 19);
        fallback = KRDAffineGeometry::create(size, size, false, false, Point::zero(), 0, false, false);
        geometry = fallback.get();
    }
    field->KRDDrawableInfo::initWithGeometry(geometry, style);
    return field;
}

void RZSearchFieldInfo::registerClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<RZSearchFieldInfo>::adopt(new RZSearchFieldInfo)); });
        kraxmlRegisterClassNamePair(staticClass(), kElementName);
    });
}

const Class& RZSearchFieldInfo::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

Ref<Set> RZSearchFieldInfo::inspectableProperties() const
{
    static const Ref<Set> properties = KRDKeySet({KRDWidthProperty, KRDPositionXProperty, KRDPositionYProperty});
    return properties;
}

Ref<Set> RZSearchFieldInfo::mutableProperties() const
{
    static const Ref<Set> properties = KRDKeySet({KRDWidthProperty, KRDPositionXProperty, KRDPositionYProperty});
    return properties;
}

bool RZSearchFieldInfo::validateValue(const Object* value, const QString& key) const
{
    if (key == KRDWidthProperty) {
        const auto* number = objectCast<const Number>(value);
        return number && number->floatValue() >= kMinimumWidth;
    }
    return KRDDrawableInfo::validateValue(value, key);
}

void RZSearchFieldInfo::switchSearchBubbleSide()
{
    mSearchBubbleSide = mSearchBubbleSide == 0 ? 1 : 0;
    sendChangeNotificationForProperties(*KRDKeySet({KRDMediaProperty}));
}

const QImage& RZSearchFieldInfo::leftImage() const
{
    const SearchFieldPictures& pictures = searchFieldPictures();
    return mSearchBubbleSide == 1 ? pictures.rightBubbleLeft : pictures.leftBubbleLeft;
}

const QImage& RZSearchFieldInfo::middleImage() const
{
    return searchFieldPictures().middle;
}

const QImage& RZSearchFieldInfo::rightImage() const
{
    const SearchFieldPictures& pictures = searchFieldPictures();
    return mSearchBubbleSide == 1 ? pictures.rightBubbleRight : pictures.leftBubbleRight;
}

void RZSearchFieldInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDDrawableInfo::encodeWithXMLArchiver(archiver, node, version);
    kraxmlSetLongNsPropOrRaise(node, RZNamespace(), "searchfield-side", mSearchBubbleSide);
}

Ref<Object> RZSearchFieldInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (!KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    mSearchBubbleSide = kraxmlLongNsPropDefault(node, RZNamespace(), "searchfield-side", 0);
    return Ref<Object>::retain(this);
}
