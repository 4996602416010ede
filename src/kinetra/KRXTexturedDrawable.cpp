#include "KRXTexturedDrawable.h"

#include "KRXEmphasisTransform.h"
#include "KRXGL.h"

TV_DEFINE_CLASS(KRXTexturedDrawable, Object)

void KRXTexturedDrawable::setEmphasisEffectTransforms(Array* transforms)
{
    m_emphasisEffectTransforms = MutableArray::make();
    if (transforms)
        m_emphasisEffectTransforms->addObjectsFromArray(*transforms);
    emphasisEffectTransformsChanged();
}

void KRXTexturedDrawable::prependEmphasisEffectTransform(Ref<KRXEmphasisTransform> transform)
{
    if (!m_emphasisEffectTransforms)
        m_emphasisEffectTransforms = MutableArray::make();
    if (transform)
        m_emphasisEffectTransforms->insertObject(std::move(transform), 0);
    emphasisEffectTransformsChanged();
}

void KRXTexturedDrawable::appendEmphasisEffectTransform(Ref<KRXEmphasisTransform> transform)
{
    if (!m_emphasisEffectTransforms)
        m_emphasisEffectTransforms = MutableArray::make();
    if (transform)
        m_emphasisEffectTransforms->addObject(std::move(transform));
    emphasisEffectTransformsChanged();
}

Ref<Array> KRXTexturedDrawable::emphasisEffectTransforms() const
{
    if (!m_emphasisEffectTransforms)
        return nullptr;
    return Array::make(std::vector<Ref<Object>>(m_emphasisEffectTransforms->begin(), m_emphasisEffectTransforms->end()));
}

void KRXTexturedDrawable::applyEmphasisTransforms() const
{
    if (!m_emphasisEffectTransforms)
        return;
    for (const Ref<Object>& member : *m_emphasisEffectTransforms)
        if (auto* transform = dynamic_cast<KRXEmphasisTransform*>(member.get()))
            transform->applyTransformToCurrentMatrix();
}

void KRXTexturedDrawable::pushDrawingState(QOpenGLFunctions_2_1* gl, Point offset, bool pushAttribs,
                                           bool transformsBeforeOffset) const
{
    if (pushAttribs)
        gl->glPushAttrib(GL_ALL_ATTRIB_BITS);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glPushMatrix();
    if (transformsBeforeOffset)
        applyEmphasisTransforms();
    gl->glTranslatef(offset.x, offset.y, 0);
    if (!transformsBeforeOffset)
        applyEmphasisTransforms();
}

void KRXTexturedDrawable::popDrawingState(QOpenGLFunctions_2_1* gl, bool pushAttribs) const
{
    gl->glDisable(GL_BLEND);
    gl->glPopMatrix();
    if (pushAttribs)
        gl->glPopAttrib();
}
