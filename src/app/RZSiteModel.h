#pragma once

#include "RZHasOrderedSubnodes.h"
#include "RZNodeModel.h"

#include "FourCharCode.h"
#include "NotificationToken.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class Error;
class RZDotKestrelMemberAccount;

// Site settings kept in the node's persistent metadata.
extern const QString RZMetaPublishType;                 // "RZMetaPublishType"
extern const QString RZMetaPublishTarget;               // "RZMetaPublishTarget"
extern const QString RZMetaSiteFTPAddress;              // "RZMetaSiteFTPAddress"
extern const QString RZMetaSiteFTPUser;                 // "RZMetaSiteFTPUser"
extern const QString RZMetaSiteFTPPath;                 // "RZMetaSiteFTPPath"
extern const QString RZMetaSiteFTPProtocol;             // "RZMetaSiteFTPProtocol"
extern const QString RZMetaSiteLocalPath;               // "RZMetaSiteLocalPath"
extern const QString RZMetaSiteWebsiteURL;              // "RZMetaSiteWebsiteURL"
extern const QString RZSiteIsPasswordProtected;         // "RZSiteIsPasswordProtected"
extern const QString RZSiteUser;                        // "RZSiteUser"
extern const QString RZSitePassword;                    // "RZSitePassword"
extern const QString RZSiteContactEmail;                // "RZSiteContactEmail"
extern const QString RZSiteCachedDotKestrelAccountName; // "RZSiteCachedDotKestrelAccountName"
extern const QString RZPasswordChangedMetadata;         // "RZPasswordChangedMetadata"
extern const QString RZMetaUpdateFacebook;              // "RZMetaUpdateFacebook"
extern const QString RZMetaFacebookUsername;            // "RZMetaFacebookUsername"
extern const QString RZSiteSuffixes;                    // "RZSiteSuffixes"
extern const QString RZQuiverSiteToBeRetired;           // "RZQuiverSiteToBeRetired"
extern const QString RZSiteIsPublishToGroupEnabled;     // "RZSiteIsPublishToGroupEnabled"
extern const QString RZSitePublishToGroup;              // "RZSitePublishToGroup"
// Site values in the non-persistent metadata.
extern const QString RZSiteFTPPassword;                          // "RZSiteFTPPassword"
extern const QString RZSiteWasPublishedToGroupInPreviousVersion; // "RZSiteWasPublishedToGroupInPreviousVersion"
/// The user default that shows the designer-only features.
extern const QString RZDesignerMode; // "RZDesignerMode"

/// One site of the site document: its top-level pages, blogs and media collections in the order
/// the user arranged them, and the settings of where and how it is published.
///
/// Every setting lives in the node's metadata, so it is archived with the site, and its setter is
/// undoable, except the password visitors must give: that is a secret, kept in the platform's
/// credential store under the site's GUID and never written into the document. A document of an
/// earlier version that still carries it under "RZSitePassword" has it moved into the store when
/// it is read.
///
/// Publish types: 0 the online service (names published as UTF-8), 1 an FTP server and 2 a local
/// folder (names transliterated to ASCII). FTP protocol indexes 0 to 3 choose 'FTP ', 'FSSL',
/// 'FTPS' and 'SFTP' for the FTP client. Main thread only.
class RZSiteModel : public RZNodeModel, public RZHasOrderedSubnodes {
    TV_OBJECT(RZSiteModel)
public:
    static Ref<RZSiteModel> createWithName(const QString& name);
    /// A new site named by the localized "Site".
    static Ref<RZSiteModel> defaultSite();

    RZSiteModel* asSiteModel() override { return this; }

    /// "<RZSiteModel [name]:0x…>".
    QString description() const override;
    QString extendedDescriptionString() const override;
    QString descriptionDOT() const { return QStringLiteral(""); }
    QString actionNameForDelete() const override;

    // Ordered children.
    const std::vector<Ref<RZNodeModel>>& nodes() const noexcept { return mSiteNodes; }
    std::uint32_t countOfNodes() const override { return std::uint32_t(mSiteNodes.size()); }
    Ref<Set> children() const override;
    std::vector<Ref<RZNodeModel>> childrenEnumerator() const override { return mSiteNodes; }
    std::uint32_t indexOfNode(const RZNodeModel* node) const override;
    /// Null past the end.
    RZNodeModel* nodeAtIndex(std::uint32_t index) const override;
    RZNodeModel* defaultNode() const override;
    std::vector<Ref<RZNodeModel>> nodesAtIndexes(const IndexSet& indexes) const;
    /// The children whose name is exactly the string.
    std::vector<Ref<RZNodeModel>> nodesWithName(const QString& name) const;
    /// Undoable: the inverse is registered on the document's undo manager.
    void insertNodes(const std::vector<Ref<RZNodeModel>>& nodes, const IndexSet& indexes) override;
    void removeNodesAtIndexes(const IndexSet& indexes) override;
    /// Without undo of their own.
    void insertNode(RZNodeModel* node, std::uint32_t index);
    void removeNodeAtIndex(std::uint32_t index);
    /// Register the opposite operation with the undo manager, then do the plain one.
    void insertNode(RZNodeModel* node, std::uint32_t index, UndoManager* undoManager);
    void removeNodeAtIndex(std::uint32_t index, UndoManager* undoManager);
    /// Puts the new node at the old one's index, without undo.
    void replaceNode(RZNodeModel* oldNode, RZNodeModel* newNode);
    /// Neighbours among the site's direct children, for links to the next and previous page.
    RZNodeModel* nodeNextFromNode(const RZNodeModel* node) const;
    RZNodeModel* nodePreviousFromNode(const RZNodeModel* node) const;
    void makeNodesInSubtreePerformSelectorIfImplemented(Selector selector) override;
    /// The leaf children and the pages of the other children, in order.
    std::vector<Ref<RZNodeModel>> allPages() const;
    std::vector<Ref<RZNodeModel>> allBlogNodes() const;
    std::uint32_t countOfPages() const override;
    std::uint64_t sizeInBytes() const override;

    // Publishing settings.
    int publishType() const override;
    void setPublishType(int type);
    QString ftpAddress() const;
    void setFtpAddress(const QString& address);
    /// Lower-cases the address and takes a leading "ftp://" or "sftp://" off it, choosing the
    /// protocol index 0 or 3. Always accepts.
    bool validateFtpAddress(QString* address, Ref<Error>* error);
    int ftpProtocolIndex() const;
    void setFtpProtocolIndex(int index);
    /// The FTP client's code of the protocol index.
    OSType ferrykitProtocol() const;
    /// Only for a site published to a folder.
    QString localPublishRoot() const;
    QString webSiteURLString() const;
    /// The name transliterated to ASCII when the publish type asks for ASCII names.
    QString hostCompatibleVersionOfFilename(const QString& filename) const override;
    /// "UTF8" or "ASCII"; a null string for an invalid type.
    static QString urlPolicyForPublishType(int type);
    Ref<RZDotKestrelMemberAccount> dotKestrelAccount() const;
    QString cachedDotKestrelAccountName() const;
    void setCachedDotKestrelAccountName(const QString& name);

    // Passwords and protection.
    bool isPasswordProtected() const;
    /// Switching protection off also clears the user and the password, in the same undo group.
    void setIsPasswordProtected(bool isProtected);
    QString siteUser() const;
    void setSiteUser(const QString& user);
    /// The visitor password, from the credential store.
    QString sitePassword() const;
    /// Stores the password in the credential store. The change notification names the key and
    /// carries the empty string, never the password.
    void setSitePassword(const QString& password);
    bool validateSiteUser(QString* user, Ref<Error>* error) const;
    bool validateSitePassword(QString* password, Ref<Error>* error) const;
    QString siteContactEmail() const;
    void setSiteContactEmail(const QString& email);
    /// The FTP password kept by the FTP client's keychain for the FTP user and address; null
    /// unless both are set.
    QString siteFTPPassword() const;
    void setSiteFTPPassword(const QString& password);
    void setOneTimeFTPPassword(const QString& password);
    void clearOneTimeFTPPassword();
    QString usernameForFTPPublish() const;
    QString passwordForFTPPublish() const;

    QString facebookUpdatesFieldString() const;

    // Last publish, for the publish-success sheet.
    void cacheSiteInfoForPublishSuccessSheet();
    int lastPublishType() const { return mLastPublishType; }
    bool lastPublishIsPasswordProtected() const { return mLastPublishIsPasswordProtected; }
    bool lastPublishWasPasswordChanged() const { return mLastPublishWasPasswordChanged; }
    QString lastPublishSiteUser() const { return mLastPublishSiteUser; }
    QString lastPublishSitePassword() const { return mLastPublishSitePassword; }
    QString lastPublishSiteURL() const { return mLastPublishSiteURL; }
    QString lastPublishSiteName() const { return mLastPublishSiteName; }

    /// Tells the pages that show the tagged drawable to publish themselves again, unless the
    /// document is undoing.
    void touchPagesContainingTaggedDrawableVisible(const QString& tagKey);

    // Names.
    /// Keeps a proposal no node under the site's parent has; otherwise the current name.
    bool validateName(QString* name, Ref<Error>* error) const;
    /// Undoable rename ("Name Change"); the published folder follows.
    using RZNodeModel::setName;
    void setName(const QString& name) override;
    /// The rename the undo of `setName` replays; it registers its own inverse.
    void setName(const QString& name, UndoManager* undoManager) override;
    void resetUniqueNameCounts();
    bool wasPublishedToGroup() const;

    // Publish target.
    /// "vantor:…", "ftp:…" or "path:…" of the current settings; null for an invalid type.
    QString pCalculatePublishTargetString() const;
    /// Re-announces the published status of every node when the target string changed.
    void pCheckForPublishTargetChange();

    // Archive.
    /// Raises what a child raises while it is written: a site with pages missing must not save.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    void loadMetaDataWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    void loadChildrenWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// The node's upgrade; the site also remembers the folder the first program generation
    /// published it in, so that the old folder can be retired.
    void upgradeToHarrier() override;

    // Document membership.
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;

protected:
    explicit RZSiteModel(const QString& name);
    RZSiteModel();
    ~RZSiteModel() override;

private:
    void registerUndo(Selector selector, Arguments arguments);
    void pUpgradeToDisableGroupPublish();
    void observePublishTargetChanges(bool observe);
    /// Moves a visitor password found in the metadata into the credential store.
    void pMoveSitePasswordOutOfMetadata();
    void insertNodeWithoutUndo(RZNodeModel* node, std::uint32_t index);

    std::vector<Ref<RZNodeModel>> mSiteNodes;
    int mLastPublishType = 0;
    bool mLastPublishIsPasswordProtected = false;
    bool mLastPublishWasPasswordChanged = false;
    QString mLastPublishSiteUser;
    QString mLastPublishSitePassword;
    QString mLastPublishSiteURL;
    QString mLastPublishSiteName;
    NotificationToken mAttributeObserver;
    NotificationToken mAccountObserver;
};

/// Whether the user default `RZDesignerMode` is on.
bool RZDesignerModeEnabled();
/// A lookup of a node by name below a node: with `deep` the whole subtree, else the direct
/// children.
using RZNodeLookup = std::function<RZNodeModel*(RZNodeModel& node, const QString& name, bool deep)>;
/// The site's lookup: with `deep` the first node of the subtree, else the last child of that name.
RZNodeModel* RZFindNodeNamed(RZNodeModel& node, const QString& name, bool deep);
/// Lowers the counts of "RZSiteSuffixes" to what the names in the tree still need.
void RZResetUniqueNameCounts(RZNodeModel& node, const RZNodeLookup& lookup);
