#pragma once

// A host of its own for playing effects in tests: stored settings, a destination rectangle, a
// session and a duration, as a program that plays effects answers them.

#include "KRXAnimationHost.h"
#include "KRXAnimationPluginClass.h"

#include "MutableDictionary.h"

class KRXTestAnimationHost final : public KRXAnimationHost {
public:
    KRXTestAnimationHost(KRXSessionContext* session, Rect destination, int direction = 0, int animationType = 3,
                         double duration = 1.0);

    Dictionary* attributes() const override { return m_attributes.get(); }
    Rect destinationRect() const override { return m_destination; }
    KRXSessionContext* sessionContext() const override { return m_session; }
    double duration() const override { return m_duration; }

    void setDirection(int direction);
    void setDestination(Rect destination) { m_destination = destination; }
    void setDuration(double seconds) { m_duration = seconds; }

    /// A playback of the effect class bound to this host.
    Ref<KRXAnimationPlugin> play(const KRXAnimationPluginClass& pluginClass) { return pluginClass.createWithHost(this); }

private:
    Ref<MutableDictionary> m_attributes;
    Rect m_destination;
    KRXSessionContext* m_session;
    double m_duration;
};
