#pragma once

#include "Object.h"
#include "TableView.h"

#include <QString>

class Array;
class Document;
class KRUNibLoader;
class Window;

/// Lists the errors met while opening, saving, pasting or exporting a document (`KRAError`s) in
/// a dialog with a table and the buttons Continue and Cancel. It is a sheet on the document's
/// window when that window carries no sheet, otherwise an application-modal panel; Cancel closes
/// the document. A subclass per operation names its interface (`setNibName`), whose builder
/// sets the outlets (`setPanel`, `setTableView`) and wires its buttons to `continueButton` and
/// `cancelButton`; the table's columns are identified "type", "description" and "info".
///
/// The controller keeps itself alive from `reportErrors` until the dialog has ended. Main thread
/// only.
class KRAppDocumentErrorController : public Object, public TableViewDataSource {
    TV_OBJECT(KRAppDocumentErrorController)
public:
    /// Null for a null error array.
    static Ref<KRAppDocumentErrorController> errorControllerWithErrors(Ref<Array> errors);
    static Ref<KRAppDocumentErrorController> errorControllerWithDocument(Ref<Document> document, Ref<Array> errors);

    /// Loads the interface and shows the dialog; a sheet returns at once, a panel when the user
    /// has chosen. Nothing shows when the interface cannot be loaded.
    virtual void reportErrors();
    /// Sizes the description column to the widest description (at least 363 points) and hides
    /// the horizontal scroller when none is wider.
    virtual void awakeFromNib();
    void continueButton(Object* sender);
    void cancelButton(Object* sender);
    /// Called once when the dialog has ended: closes the document after Cancel and lets the
    /// controller go. A subclass that overrides it calls this at its end.
    virtual void errorControllerSheetOrPanelDidEnd();

    int numberOfRowsInTableView(TableView* tableView) override;
    Ref<Object> tableViewObjectValueForTableColumnRow(TableView* tableView, TableColumn* column, int row) override;

    // Outlets and the interface's name, set by the subclass and its interface builder.
    QString nibName() const { return mNibName; }
    void setNibName(const QString& name) { mNibName = name; }
    Window* panel() const { return mPanel.lock().get(); }
    void setPanel(Window* panel);
    TableView* tableView() const { return mTableView.lock().get(); }
    void setTableView(TableView* tableView);

    Document* document() const { return mDocument.get(); }
    const Array* errors() const { return mErrors.get(); }
    bool wasCancelled() const noexcept { return mCancelled; }

protected:
    KRAppDocumentErrorController();
    ~KRAppDocumentErrorController() override;
    /// Keeps the errors; false (no controller) for a null array. A subclass's own makers call
    /// these on the object they made.
    virtual bool initWithErrors(Ref<Array> errors);
    virtual bool initWithDocument(Ref<Document> document, Ref<Array> errors);

private:
    void privateEndSheetOrPanel();
    void privateSheetDidEnd(Window* sheet);

    QString mNibName;
    Ref<Document> mDocument;
    Ref<Array> mErrors;
    bool mCancelled = false;
    Ref<KRUNibLoader> mNibLoader;
    WeakRef<Window> mPanel;
    WeakRef<TableView> mTableView;
    /// Held from `reportErrors` until the dialog has ended.
    Ref<KRAppDocumentErrorController> mSelfWhileShown;
    bool mIsSheet = false;
};
