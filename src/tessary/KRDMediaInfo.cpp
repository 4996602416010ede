#include "KRDMediaInfo.h"

#include "KRDGraphicStyle.h"
#include "KRDMVMovieUtilities.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRRFilteredImage.h"
#include "KRSStyle.h"
#include "KRULog.h"

#include "Array.h"
#include "Number.h"
#include "String.h"

#include <libxml/tree.h>

TV_DEFINE_CLASS(KRDMediaInfo, KRDDrawableInfo)

const QString KRDMediaProperty = QStringLiteral("media");
const QString kKRDMediaInfoKey = QStringLiteral("kKRDMediaInfoKey");

// The class operations through which the program's frame binds movie files to media drawables.
[[maybe_unused]] const bool gKRDMediaInfoFactorySet = [] {
    const Class& cls = KRDMediaInfo::staticClass();
    cls.setFactory([] { return Ref<Object>(KRDMediaInfo::p_make()); });
    cls.addMethod(Selector(QStringLiteral("+fileTypes")),
                  [](Object&, const Arguments&) -> Ref<Object> { return Array::fromStrings(KRDMVMovieFileTypes()); });
    cls.addMethod(Selector(QStringLiteral("+MIMETypes")),
                  [](Object&, const Arguments&) -> Ref<Object> { return Array::fromStrings(KRDMVMovieMIMETypes()); });
    cls.addMethod(Selector(QStringLiteral("+canOpenFile:")), [](Object&, const Arguments& arguments) -> Ref<Object> {
        const String* path = arguments.empty() ? nullptr : objectCast<String>(arguments.front().get());
        return Number::fromBool(path && KRDMVMovieCanInitWithFile(path->string()));
    });
    return true;
}();

Ref<KRDMediaInfo> KRDMediaInfo::p_make()
{
    return Ref<KRDMediaInfo>::adopt(new KRDMediaInfo);
}

KRDMediaInfo::~KRDMediaInfo() = default;

Ref<KRDMediaInfo> KRDMediaInfo::mediaInfoWithFilteredImage(KRRFilteredImage* filteredImage, const KRDAffineGeometry* geometry,
                                                           const QString& styleParentIdentifier, KRSStylesheet* stylesheet,
                                                           bool mediaIsReplaceable)
{
    Ref<KRDMediaInfo> media = p_make();
    Ref<KRSStyle> style = media->createAnonymousStyleWithParentIdentifier(styleParentIdentifier, stylesheet);
    media->initWithGeometry(geometry, style.get());
    media->m_filteredImage = Ref<KRRFilteredImage>::retain(filteredImage);
    media->m_mediaIsReplaceable = mediaIsReplaceable;
    return media;
}

const Class& KRDMediaInfo::preferredStyleClass() const
{
    return KRDGraphicStyle::staticClass();
}

void KRDMediaInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDDrawableInfo::encodeWithXMLArchiver(archiver, node, version);
    if (m_filteredImage)
        archiver.encodeObjectAsChildOf(m_filteredImage.get(), node, KeyrackNamespace);
}

Ref<Object> KRDMediaInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (!KRDDrawableInfo::initWithXMLUnarchiver(unarchiver, node, version))
        return nullptr;
    xmlNodePtr imageNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "filtered-image");
    m_filteredImage = imageNode ? objectCast<KRRFilteredImage>(unarchiver.createObjectOfClass(
                                      &KRRFilteredImage::staticClass(), imageNode))
                                : nullptr;
    if (!m_filteredImage) {
        KRULog(1, "initializing media, could not read its picture.  Returning nil.");
        return nullptr;
    }
    return Ref<Object>::retain(this);
}
