#pragma once

#include "KRUApplicationServices.h"

#include "Application.h"
#include "FourCharCode.h"
#include "KRAXMLTypes.h"

#include <QString>

#include <cstdint>

class DelayedSendArgs;
class Dictionary;
class Document;

/// Posted by `terminate` just before the toolkit's termination starts; object the application.
/// The frame's sheets close themselves on it.
extern const QString KRAppWillCallTerminateNotification; // "KRAppWillCallTerminateNotification"

/// The kind of this system's program.
constexpr std::uint32_t KRAppKindQVRN = fourCharCode("QVRN");
/// What the frame answers when a program does not say its kind; no program uses it.
constexpr std::uint32_t KRAppPlaceholderApplicationKind = fourCharCode("????");

/// The application object of every program built on the frame: the program's identity (kind,
/// document namespace, bundle signature and version, the main window's document), two repairs
/// of event dispatch (Command with "=" or "_" read as "+" and "-"; a mouse movement without a
/// window re-made for the key window), menu actions held back while the completion pop-up is
/// open, a wake-up event after main-menu actions, and a termination step that ends the toolbar
/// customization sheet, asks the frame's delegate and announces the termination.
class KRAppApplication : public Application, public KRUApplicationServices {
    TV_OBJECT(KRAppApplication)
public:
    KRAppApplication();

    /// "CFBundleSignature" of the main bundle; a missing one or one of five characters or more
    /// is reported and answered all the same.
    QString signature() const;
    /// "CFBundleShortVersionString" of the main bundle.
    QString appVersion() const;
    /// The namespace the program's document elements are written in; the frame raises
    /// NSInternalInconsistencyException ("clients should override appNamespace").
    virtual xmlNsPtr appNamespace() const;
    /// The document of the main window's controller, or null.
    Document* document() const;

    void terminate(Object* sender) override;
    Event* currentEvent() const override;
    bool sendAction(Selector action, Object* target, Object* sender) override;
    /// Sends a held-back action; null does nothing.
    void pSendDelayedAction(DelayedSendArgs* args);
    void sendEvent(Event* event) override;

    /// A program's kind; the frame reports the missing override and answers the placeholder.
    std::uint32_t applicationKind() const override;
    Object* tableStyleDelegate() const override { return nullptr; }

    /// The main bundle's information; a seam for tests.
    virtual Ref<Dictionary> infoDictionary() const;

protected:
    ~KRAppApplication() override;

private:
    void postWakeUpEvent();

    Ref<Event> mCurrentEvent;
};
