#include "RZGraphicStyleAdditions.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"
#include "KRDMediaGridStyle.h"

#include "KRRShadow.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"

#include "KRSStyle.h"

#include "KRUAssert.h"

#include "Color.h"
#include "MutableDictionary.h"
#include "Number.h"

#include <mutex>

namespace {

/// The identifier, or a null string for a type without one.
QString identifierForType(int type)
{
    switch (type) {
    case 0: return QStringLiteral("graphic-shape-style-default");
    case 1: return QStringLiteral("graphic-line-style-default");
    case 2: return QStringLiteral("graphic-image-style-default");
    case 3: return QStringLiteral("graphic-movie-style-default");
    case 4: return QStringLiteral("graphic-textbox-style-default");
    case 8: return KRDMediaGridStyle::defaultStyleIdentifier();
    case 9: return QStringLiteral("graphic-emoticon-style-default");
    case 100: return QStringLiteral("graphic-navigationbar-style-default");
    case 101: return QStringLiteral("graphic-generic-body-textbox-style-default");
    case 102: return QStringLiteral("graphic-generic-title-textbox-style-default");
    case 103: return QStringLiteral("graphic-generic-picture-style-default");
    case 104: return QStringLiteral("graphic-createdbydockestrel-picture-style-default");
    case 105: return QStringLiteral("graphic-generic-datefield-textbox-style-default");
    case 106: return QStringLiteral("graphic-generic-blogentry-textbox-style-default");
    case 107: return QStringLiteral("graphic-generic-header-textbox-style-default");
    case 108: return QStringLiteral("graphic-generic-footer-textbox-style-default");
    case 110: return QStringLiteral("graphic-generic-counter-style-default");
    case 111: return QStringLiteral("graphic-generic-rss-style-default");
    case 112: return QStringLiteral("graphic-generic-slideshow-picture-style-default");
    case 113: return QStringLiteral("graphic-generic-description-textbox-style-default");
    case 114: return QStringLiteral("graphic-generic-podcastsubscribeoffer-style-default");
    case 115: return QStringLiteral("graphic-generic-messageme-textbox-style-default");
    case 116: return QStringLiteral("graphic-generic-glintcastsubscribeoffer-style-default");
    case 117: return QStringLiteral("graphic-musicplaylistlink-style-default");
    case 118: return QStringLiteral("graphic-generic-blogname-textbox-style-default");
    case 119: return QStringLiteral("graphic-generic-searchfield-textbox-style-default");
    default: return QString();
    }
}

[[maybe_unused]] const bool gGraphicStyleAdditionsInstalled = [] {
    RZInstallGraphicStyleAdditions();
    return true;
}();

} // namespace

QString KRDGraphicStyleDefaultGraphicStyleIdentifier(int type)
{
    const QString identifier = identifierForType(type);
    KRU_CASSERT(!identifier.isNull(), "Unknown graphic style type");
    return identifier;
}

Ref<KRDGraphicStyle> KRDGraphicStyleDefaultGraphicStyle(int type)
{
    KRDGraphicStyle::registerClass();
    Ref<Object> stroke = KRRStroke::strokeWithColor(Color::black().get(), 1.0f);
    Ref<Object> wrap = KRWPExternalTextWrap::make(1, true, false, 1, 0, 0, 12.0f, 0.5f);
    Ref<Object> fill = Ref<Object>::retain(KRSStyle::nullValue());
    switch (type) {
    case 0:
        fill = Color::calibratedRGB(106.0f / 255.0f, 169.0f / 255.0f, 100.0f / 255.0f, 1.0f);
        break;
    case 1:
        stroke = KRRStroke::strokeWithColor(Color::black().get(), 2.0f);
        break;
    case 2:
    case 3:
    case 9: {
        // Keeps colour and width, but draws nothing.
        Ref<KRRStroke> patterned = KRRStroke::strokeWithColor(Color::black().get(), 1.0f);
        patterned->setPattern(KRRStrokePattern::emptyPattern().get());
        stroke = patterned;
        break;
    }
    case 4: case 100: case 101: case 102: case 103: case 104: case 105: case 106: case 107: case 108:
    case 110: case 111: case 112: case 113: case 114: case 115: case 116: case 118: case 119:
        stroke = KRRStroke::emptyStroke();
        break;
    case 117:
        stroke = KRRStroke::emptyStroke();
        wrap = KRWPExternalTextWrap::make(0, false, true, 0, 0, 0, 0.0f, 0.5f);
        break;
    default:
        KRU_CFAIL("Unknown graphic style type");
        break;
    }
    Ref<MutableDictionary> map = MutableDictionary::make();
    map->setObject(fill, KRDFillProperty);
    map->setObject(stroke, KRDStrokeProperty);
    map->setObject(KRRShadow::nullShadow(), KRDShadowProperty);
    map->setObject(Number::fromFloat(1.0f), KRDOpacityProperty);
    map->setObject(wrap, KRWPExternalTextWrapProperty());
    map->setObject(Ref<Object>::retain(KRSStyle::nullValue()), KRDLayoutStyleProperty);
    const QString identifier = identifierForType(type);
    return KRSStyle::createAs<KRDGraphicStyle>(identifier, identifier, QString(), map.get());
}

void RZInstallGraphicStyleAdditions()
{
    static std::once_flag once;
    std::call_once(once, [] { KRDGraphicStyle::setDefaultGraphicStyleIdentifierHook(identifierForType); });
}
