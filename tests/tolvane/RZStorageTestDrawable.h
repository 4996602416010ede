#pragma once

// A small drawable for the tests of a page's storage and page info: it may go without a style,
// takes graphic styles, and counts the document calls and text services it is given.

#include "KRDDrawableInfo.h"

#include <QStringList>

class KRUTextServices;

class RZStorageTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(RZStorageTestDrawable)
public:
    static Ref<RZStorageTestDrawable> make(const KRDAffineGeometry* geometry = nullptr);
    /// Registers the element "storage-test-drawable" once.
    static void registerArchiving();

    const Class& preferredStyleClass() const override;
    bool acceptsNilStyles() const override { return true; }
    void setTextServices(KRUTextServices* services) override { textServices = services; }
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    /// Reads as a drawable does, then takes `styleForNextRead` as its style when one is set, which
    /// stands for a style the archive resolved elsewhere; the setting is used once.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    static Ref<KRSStyle>& styleForNextRead();

    /// "will-add", "was-add", "will-remove", "was-remove", each with "+context" when one came.
    QStringList documentCalls;
    KRUTextServices* textServices = nullptr;

protected:
    RZStorageTestDrawable() = default;
    ~RZStorageTestDrawable() override = default;
};
