#include "KRCIndeterminateProgressIndicator.h"

#include "KRControlBundle.h"

#include "KRULog.h"

#include "GraphicsContext.h"

#include "Bundle.h"
#include "Timer.h"

#include <QImageReader>

TV_DEFINE_CLASS(KRCIndeterminateProgressIndicator, View)

namespace {

[[maybe_unused]] const bool indeterminateProgressIndicatorActions = [] {
    Responder::addActionMethod<KRCIndeterminateProgressIndicator>("startAnimation:",
                                                                  &KRCIndeterminateProgressIndicator::startAnimation);
    Responder::addActionMethod<KRCIndeterminateProgressIndicator>("stopAnimation:",
                                                                  &KRCIndeterminateProgressIndicator::stopAnimation);
    return true;
}();

} // namespace

Ref<KRCIndeterminateProgressIndicator> KRCIndeterminateProgressIndicator::create(const Rect& frame)
{
    return makeRef<KRCIndeterminateProgressIndicator>(frame);
}

KRCIndeterminateProgressIndicator::KRCIndeterminateProgressIndicator(const Rect& frame) : View(frame)
{
}

KRCIndeterminateProgressIndicator::~KRCIndeterminateProgressIndicator()
{
    stopTimer();
}

void KRCIndeterminateProgressIndicator::loadFrames()
{
    if (m_framesLoaded)
        return;
    m_framesLoaded = true;
    Bundle* bundle = KRControlBundle();
    const QString path = bundle ? bundle->pathForResource(QStringLiteral("IndeterminateSpinner"), QStringLiteral("gif"))
                                : QString();
    QImageReader reader(path);
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        m_frames.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        if (!reader.supportsAnimation())
            break;
    }
    if (m_frames.empty())
        KRULog(10, "Could not load the spinner picture IndeterminateSpinner.gif from %@", path);
}

void KRCIndeterminateProgressIndicator::setFrames(std::vector<QImage> frames)
{
    m_framesLoaded = true;
    m_frames = std::move(frames);
    m_currentFrame = 0;
    if (m_isAnimating && m_frames.empty())
        stopTimer();
    else if (m_isAnimating && !m_animationTimer)
        startTimer();
}

unsigned KRCIndeterminateProgressIndicator::frameCount()
{
    loadFrames();
    return unsigned(m_frames.size());
}

void KRCIndeterminateProgressIndicator::startAnimation(Object*)
{
    m_isAnimating = true;
    startTimer();
}

void KRCIndeterminateProgressIndicator::stopAnimation(Object*)
{
    m_isAnimating = false;
    stopTimer();
    setNeedsDisplay(true);
}

void KRCIndeterminateProgressIndicator::startTimer()
{
    // Without frames there is nothing to step through.
    if (m_animationTimer || frameCount() == 0)
        return;
    WeakRef<KRCIndeterminateProgressIndicator> weak(this);
    m_animationTimer = Timer::schedule(FrameInterval, true, [weak](Timer&) {
        if (Ref<KRCIndeterminateProgressIndicator> spinner = weak.lock())
            spinner->updateImage();
    });
}

void KRCIndeterminateProgressIndicator::stopTimer()
{
    if (m_animationTimer)
        m_animationTimer->invalidate();
    m_animationTimer = nullptr;
}

void KRCIndeterminateProgressIndicator::updateImage()
{
    const unsigned count = frameCount();
    if (count == 0)
        return;
    m_currentFrame = (m_currentFrame + 1) % count;
    setNeedsDisplay(true);
}

void KRCIndeterminateProgressIndicator::drawRect(const Rect& dirtyRect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !m_isAnimating || frameCount() == 0)
        return;
    context->drawImage(dirtyRect, m_frames[m_currentFrame % m_frames.size()]);
}
