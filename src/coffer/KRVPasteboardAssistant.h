#pragma once

#include "Object.h"
#include "Pasteboard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <unordered_map>
#include <utility>
#include <vector>

class KREData;

/// Collects what one copy puts on a pasteboard, from the several places that write it (the
/// archive of the copied objects, the data files it refers to, metadata, foreign formats,
/// promises), in a chosen order, and hands it over when the copy finishes: plain data at once,
/// promised types through their owners, data files only when a reader asks for their type.
///
/// It also knows which data files the pasteboard's present contents refer to, so that their
/// temporary copies stay alive while a paste may still need them. There is one assistant per
/// pasteboard, kept until it is forgotten. Main thread only.
class KRVPasteboardAssistant : public Object, public PasteboardOwner {
    TV_OBJECT(KRVPasteboardAssistant)
public:
    /// The assistant of the pasteboard, made on first request; null for no pasteboard.
    static Ref<KRVPasteboardAssistant> pasteboardAssistantForPasteboard(Pasteboard* pasteboard);
    static void forgetPasteboardAssistantForPasteboard(Pasteboard* pasteboard);
    /// Whether any assistant's pasteboard still refers to the data file.
    static bool anyPasteboardReferencedKREData(KREData* data);
    /// Refused: raises NSGenericException; assistants come from `pasteboardAssistantForPasteboard`.
    static Ref<KRVPasteboardAssistant> create();

    // A copy, in this order: start, stage, optionally reorder, finish.

    /// Forgets everything staged; lazy mode off.
    void startCopyOperation();
    /// The same, for a copy that adds to the pasteboard's present contents.
    void startLazyCopyOperation();
    /// Staging a type again drops what it had and moves it to the end of the order.
    void setData(const QByteArray& data, const QString& type);
    /// Staged as the XML form of the property list; nothing when it is none.
    void setPropertyList(const Object* propertyList, const QString& type);
    /// Staged as UTF-8.
    void setString(const QString& string, const QString& type);
    /// The owner (a PasteboardOwner) is asked for the bytes when a reader wants them.
    void setPromiseOwner(Ref<Object> owner, const QString& type);
    void setPromiseOwner(const Ref<Object>& owner, const QStringList& types);
    /// The data file's bytes are given at the reader's first request for the type.
    void setKREData(KREData* data, const QString& type);
    /// The same without adding the type to the order.
    void manageKREData(Object* data, const QString& type);
    void setOrdering(const QStringList& ordering);
    /// Reads every lazily given data file into memory now, before its document changes or closes.
    void forceKREDataLoad();
    /// Replaces the pasteboard's contents with the staged types.
    void finishCopyOperation();
    /// Adds the staged types to the pasteboard's contents.
    void finishLazyCopyOperation();

    Pasteboard* pasteboard() const { return mPasteboard.get(); }
    bool doingLazyCopy() const { return mDoingLazyCopy; }
    /// The ordered types, then the types of all lazily given data files (a type given with
    /// `setKREData` is in both and so listed twice).
    QStringList types() const;
    QStringList ordering() const { return mOrdering; }
    /// The promise owner of a staged type, or null.
    Object* promiseOwnerForType(const QString& type) const;
    /// The promised types, in the order they were staged.
    QStringList promisedTypes() const;

    void recordKREDataReferenced(KREData* data);
    /// True while nobody else wrote the pasteboard since this assistant did and the pasteboard's
    /// contents refer to the data file.
    bool referencedKREData(KREData* data) const;
    /// Makes every promise owner provide its type now and forgets the owners.
    void callInPromisesFromOtherOwners();

    // PasteboardOwner
    void pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type) override;
    void pasteboardChangedOwner(Pasteboard& pasteboard) override;

protected:
    explicit KRVPasteboardAssistant(Ref<Pasteboard> pasteboard);
    ~KRVPasteboardAssistant() override;

private:
    template <class T>
    using TypeMap = std::vector<std::pair<QString, T>>;

    void clearType(const QString& type);
    /// Puts the type last in the ordering, dropping what was staged for it before.
    void restageType(const QString& type);
    void finishCommon();
    void forgetStaged();

    Ref<Pasteboard> mPasteboard;
    QStringList mOrdering;
    TypeMap<QByteArray> mMapTypesToDatas;
    TypeMap<Ref<Object>> mMapTypesToOwners;
    TypeMap<Ref<Object>> mMapTypesToLazyKREDatas;
    bool mFinishingDeclaringTypes = false;
    bool mDoingLazyCopy = false;
    std::unordered_map<const KREData*, Ref<KREData>> mDatasInUseSet;
    int mPasteboardLastChangeCount = -1;
};
