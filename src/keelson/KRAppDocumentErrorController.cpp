#include "KRAppDocumentErrorController.h"

#include "KRAError.h"
#include "KRULog.h"
#include "KRUNibLoader.h"

#include "Application.h"
#include "Array.h"
#include "AttributedStringDrawing.h"
#include "Cell.h"
#include "Control.h"
#include "Document.h"
#include "Font.h"
#include "Presenter.h"
#include "ScrollView.h"
#include "String.h"
#include "TableColumn.h"
#include "Window.h"

TV_DEFINE_CLASS(KRAppDocumentErrorController, Object)

namespace {

// The narrowest the description column gets, and the room beside the widest description.
constexpr float errorControllerMinimumDescriptionWidth = 363.0f;
constexpr float errorControllerDescriptionPadding = 10.0f;

[[maybe_unused]] const bool errorControllerActionsRegistered = [] {
    const Class& cls = KRAppDocumentErrorController::staticClass();
    cls.addMethod(Selector("continueButton:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<KRAppDocumentErrorController&>(self).continueButton(arguments.empty() ? nullptr : arguments[0].get());
        return nullptr;
    });
    cls.addMethod(Selector("cancelButton:"), [](Object& self, const Arguments& arguments) -> Ref<Object> {
        static_cast<KRAppDocumentErrorController&>(self).cancelButton(arguments.empty() ? nullptr : arguments[0].get());
        return nullptr;
    });
    return true;
}();

/// The font of the first control from the view up through its superviews that has one.
Ref<Font> errorControllerFontOfView(View* view)
{
    for (View* at = view; at; at = at->superview()) {
        if (auto* control = dynamic_cast<Control*>(at)) {
            if (Font* font = control->font())
                return Ref<Font>::retain(font);
        }
    }
    return nullptr;
}

} // namespace

Ref<KRAppDocumentErrorController> KRAppDocumentErrorController::errorControllerWithErrors(Ref<Array> errors)
{
    Ref<KRAppDocumentErrorController> controller = Ref<KRAppDocumentErrorController>::adopt(new KRAppDocumentErrorController);
    return controller->initWithErrors(std::move(errors)) ? controller : nullptr;
}

Ref<KRAppDocumentErrorController> KRAppDocumentErrorController::errorControllerWithDocument(Ref<Document> document,
    Ref<Array> errors)
{
    Ref<KRAppDocumentErrorController> controller = Ref<KRAppDocumentErrorController>::adopt(new KRAppDocumentErrorController);
    return controller->initWithDocument(std::move(document), std::move(errors)) ? controller : nullptr;
}

KRAppDocumentErrorController::KRAppDocumentErrorController() = default;
KRAppDocumentErrorController::~KRAppDocumentErrorController() = default;

bool KRAppDocumentErrorController::initWithErrors(Ref<Array> errors)
{
    if (!errors)
        return false;
    mErrors = std::move(errors);
    return true;
}

bool KRAppDocumentErrorController::initWithDocument(Ref<Document> document, Ref<Array> errors)
{
    if (!initWithErrors(std::move(errors)))
        return false;
    mDocument = std::move(document);
    return true;
}

void KRAppDocumentErrorController::setPanel(Window* panel)
{
    mPanel = WeakRef<Window>(panel);
}

void KRAppDocumentErrorController::setTableView(TableView* tableView)
{
    mTableView = WeakRef<TableView>(tableView);
    if (tableView)
        tableView->setDataSource(this);
}

void KRAppDocumentErrorController::reportErrors()
{
    mNibLoader = KRUNibLoader::create();
    if (!mNibLoader->loadNibNamed(mNibName, this)) {
        KRULog(1, "Could not load nib for errors dialog!");
        return;
    }
    awakeFromNib();
    const Ref<Window> panel = mPanel.lock();
    if (!panel) {
        KRULog(1, "Could not load nib for errors dialog!");
        return;
    }
    mSelfWhileShown = Ref<KRAppDocumentErrorController>::retain(this);
    mCancelled = false;

    Window* window = mDocument ? mDocument->windowForSheet() : nullptr;
    if (window && !window->attachedSheet()) {
        mIsSheet = true;
        WeakRef<KRAppDocumentErrorController> self(this);
        Application::shared()->beginSheet(panel.get(), window, [self](Window* sheet, int) {
            if (Ref<KRAppDocumentErrorController> controller = self.lock())
                controller->privateSheetDidEnd(sheet);
        });
        return;
    }
    mIsSheet = false;
    // The panel may outlive the loader if the document is closed while it runs.
    const Ref<KRAppDocumentErrorController> keep = Ref<KRAppDocumentErrorController>::retain(this);
    Presenter::current().runModalWindow(*panel);
    panel->close();
}

void KRAppDocumentErrorController::awakeFromNib()
{
    const Ref<TableView> table = mTableView.lock();
    if (!table)
        return;
    Ref<Font> font = errorControllerFontOfView(table.get());
    if (!font) {
        const Cell* cell = table->cell();
        font = Font::systemFont(cell ? Cell::systemFontSizeForControlSize(cell->controlSize()) : Font::systemFontSize());
    }
    float width = errorControllerMinimumDescriptionWidth;
    for (const Ref<Object>& item : *mErrors) {
        auto* error = objectCast<KRAError>(item.get());
        if (!error || error->description().isNull())
            continue;
        width = std::max(width, sizeOfStringInFont(error->description(), font.get()).width + errorControllerDescriptionPadding);
    }
    if (TableColumn* column = table->tableColumnWithIdentifier(QStringLiteral("description")))
        column->setWidth(width);
    if (width == errorControllerMinimumDescriptionWidth) {
        if (ScrollView* scrollView = table->enclosingScrollView())
            scrollView->setHasHorizontalScroller(false);
    }
}

void KRAppDocumentErrorController::continueButton(Object*)
{
    mCancelled = false;
    privateEndSheetOrPanel();
}

void KRAppDocumentErrorController::cancelButton(Object*)
{
    mCancelled = true;
    privateEndSheetOrPanel();
}

void KRAppDocumentErrorController::privateEndSheetOrPanel()
{
    const Ref<Window> panel = mPanel.lock();
    if (mIsSheet && panel) {
        Application::shared()->endSheet(panel.get());
        return;
    }
    Application::shared()->stopModal();
    errorControllerSheetOrPanelDidEnd();
}

void KRAppDocumentErrorController::privateSheetDidEnd(Window* sheet)
{
    if (sheet)
        sheet->orderOut(nullptr);
    errorControllerSheetOrPanelDidEnd();
}

void KRAppDocumentErrorController::errorControllerSheetOrPanelDidEnd()
{
    const Ref<KRAppDocumentErrorController> ending = std::exchange(mSelfWhileShown, nullptr);
    if (mCancelled && mDocument)
        mDocument->close();
}

int KRAppDocumentErrorController::numberOfRowsInTableView(TableView*)
{
    return mErrors ? int(mErrors->count()) : 0;
}

Ref<Object> KRAppDocumentErrorController::tableViewObjectValueForTableColumnRow(TableView*, TableColumn* column, int row)
{
    auto* error = (mErrors && row >= 0 && std::size_t(row) < mErrors->count())
        ? objectCast<KRAError>(mErrors->objectAtIndex(std::size_t(row)).get())
        : nullptr;
    QString value;
    if (error && column) {
        const QString identifier = column->identifier();
        if (identifier == QLatin1String("type"))
            value = error->name();
        else if (identifier == QLatin1String("description"))
            value = error->description();
        else if (identifier == QLatin1String("info")) {
            if (const Ref<Object> info = error->otherInfo())
                value = info->description();
        }
    }
    return String::make(value.isNull() ? QString() : value);
}
