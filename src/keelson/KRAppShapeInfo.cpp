#include "KRAppShapeInfo.h"

#include "KRAppArchivingSetup.h"
#include "KRWPFrame.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"

#include <libxml/tree.h>

#include <mutex>

TV_DEFINE_CLASS(KRAppShapeInfo, KRDShapeInfo)

Ref<KRAppShapeInfo> KRAppShapeInfo::shapeInfoWithPathSource(KRDPathSource* pathSource,
                                                            const KRDAffineGeometry* geometry, KRSStyle* style)
{
    pEnsureFactory();
    Ref<KRAppShapeInfo> shape = Ref<KRAppShapeInfo>::adopt(new KRAppShapeInfo);
    if (!shape->initWithPathSource(pathSource, geometry, style, p_textFrameForGraphicStyle(style)))
        return nullptr;
    return shape;
}

void KRAppShapeInfo::pEnsureFactory()
{
    // The archive and the copies for older documents make shapes through the class's factory.
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<KRAppShapeInfo>::adopt(new KRAppShapeInfo)); });
    });
}

void KRAppShapeInfo::registerArchiving()
{
    pEnsureFactory();
    static std::once_flag once;
    std::call_once(once, [] {
        kraxmlRegisterClassNamePair(staticClass(), "drawable-shape");
        // The drawables' library registers its shape first; a shape read from its element is then
        // one of ours.
        if (kraxmlClassForName("shape") == &KRDShapeInfo::staticClass())
            kraxmlOverrideNameToClassMapping(staticClass(), "shape", KRDShapeInfo::staticClass());
    });
}

bool KRAppShapeInfo::canMask() const
{
    return !mIsTextBox && KRDShapeInfo::canMask();
}

void KRAppShapeInfo::initCopyForDowngradeFromOriginal(const KRDDrawableInfo& original)
{
    KRDShapeInfo::initCopyForDowngradeFromOriginal(original);
    if (const auto* shape = dynamic_cast<const KRAppShapeInfo*>(&original))
        mMaxSizeScaleFactorForAttachments = shape->mMaxSizeScaleFactorForAttachments;
}

void KRAppShapeInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDShapeInfo::encodeWithXMLArchiver(archiver, node, version);
    xmlNsPtr ns = KRAppAttributeNamespaceForVersion(version);
    kraxmlSetBoolNsPropDefaultOrRaise(node, ns, "linkable", isLinkable(), false);
    kraxmlSetBoolNsPropDefaultOrRaise(node, ns, "textbox", mIsTextBox, false);
    kraxmlSetDoubleNsPropDefaultOrRaise(node, ns, "max-attachment-scale-x", mMaxSizeScaleFactorForAttachments.width, 1.0);
    kraxmlSetDoubleNsPropDefaultOrRaise(node, ns, "max-attachment-scale-y", mMaxSizeScaleFactorForAttachments.height, 1.0);
}

Ref<Object> KRAppShapeInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    // Imported documents keep the sizes their boxes were made with.
    mIsImporting = unarchiver.metadataForKey(kKRAImportedDocumentPath) != nullptr;
    Ref<Object> read = KRDShapeInfo::initWithXMLUnarchiver(unarchiver, node, version);
    if (!read)
        return nullptr;
    bool textBox = kraxmlBoolAnyNsPropDefault(node, "textbox", false);
    // Linked boxes of older documents are text boxes, though they no longer link.
    if (!textBox)
        textBox = kraxmlBoolAnyNsPropDefault(node, "linkable", false);
    mIsTextBox = textBox;
    mMaxSizeScaleFactorForAttachments
        = Size::make(float(kraxmlDoubleAnyNsPropDefault(node, "max-attachment-scale-x", 1.0)),
                     float(kraxmlDoubleAnyNsPropDefault(node, "max-attachment-scale-y", 1.0)));
    return read;
}
