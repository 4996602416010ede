#include "KRAppDocumentErrorController.h"

#include "KRAppDocument.h"
#include "KeelsonTestSupport.h"

#include "KRAError.h"

#include "Application.h"
#include "Array.h"
#include "AttributedStringDrawing.h"
#include "Bundle.h"
#include "Button.h"
#include "DocumentController.h"
#include "Font.h"
#include "Nib.h"
#include "Presenter.h"
#include "ScrollView.h"
#include "String.h"
#include "TableColumn.h"
#include "TableView.h"
#include "Window.h"

#include <gtest/gtest.h>

namespace {

const QString errorControllerTestNibName = QStringLiteral("ErrorControllerTestErrors");

/// The controller of one operation, as a program derives it: it names its interface.
class OpenErrorsTestController : public KRAppDocumentErrorController {
    TV_OBJECT(OpenErrorsTestController)
public:
    static Ref<OpenErrorsTestController> create(Ref<Document> document, Ref<Array> errors,
        const QString& nib = errorControllerTestNibName)
    {
        Ref<OpenErrorsTestController> controller = Ref<OpenErrorsTestController>::adopt(new OpenErrorsTestController);
        controller->setNibName(nib);
        const bool made = document ? controller->initWithDocument(std::move(document), std::move(errors))
                                   : controller->initWithErrors(std::move(errors));
        return made ? controller : nullptr;
    }

protected:
    ~OpenErrorsTestController() override = default;
};

TV_DEFINE_CLASS(OpenErrorsTestController, KRAppDocumentErrorController)

Ref<Font> errorControllerTestFont()
{
    return Font::systemFont(13);
}

/// The interface: a panel with the table in a scroll view (horizontal scroller on), Cancel on
/// the left and Continue on the right.
class ErrorControllerTestInterface {
public:
    ErrorControllerTestInterface()
    {
        Nib::registerNib(*Bundle::main(), errorControllerTestNibName, [](Object* owner) -> std::vector<Ref<Object>> {
            auto* controller = dynamic_cast<KRAppDocumentErrorController*>(owner);
            Ref<Panel> panel = Panel::create(Rect::makeXYWH(0, 0, 500, 300), WindowStyle::Titled);
            panel->setTitle(QStringLiteral("Errors"));
            Ref<View> content = View::create(Rect::makeXYWH(0, 0, 500, 300));
            Ref<ScrollView> scroll = ScrollView::create(Rect::makeXYWH(10, 50, 480, 240));
            scroll->setHasHorizontalScroller(true);
            Ref<TableView> table = TableView::create(Rect::makeXYWH(0, 0, 480, 240));
            table->setFont(errorControllerTestFont().get());
            for (const char* identifier : {"type", "description", "info"})
                table->addTableColumn(TableColumn::create(QString::fromUtf8(identifier)).get());
            scroll->setDocumentView(table.get());
            content->addSubview(scroll.get());
            Ref<Button> cancel = Button::create(Rect::makeXYWH(300, 10, 80, 30));
            cancel->setTitle(QStringLiteral("Cancel"));
            cancel->setTarget(owner);
            cancel->setAction(Selector("cancelButton:"));
            Ref<Button> carryOn = Button::create(Rect::makeXYWH(400, 10, 80, 30));
            carryOn->setTitle(QStringLiteral("Continue"));
            carryOn->setTarget(owner);
            carryOn->setAction(Selector("continueButton:"));
            content->addSubview(cancel.get());
            content->addSubview(carryOn.get());
            panel->setContentView(content.get());
            controller->setPanel(panel.get());
            controller->setTableView(table.get());
            return {panel};
        });
    }
    ~ErrorControllerTestInterface() { Nib::unregisterNib(*Bundle::main(), errorControllerTestNibName); }
};

Ref<Array> errorControllerTestErrors(std::initializer_list<QString> descriptions)
{
    std::vector<Ref<Object>> errors;
    for (const QString& description : descriptions)
        errors.push_back(KRAError::errorWithName(QStringLiteral("Missing font"), description, 0));
    return Array::make(std::move(errors));
}

/// A document with its window, known to the document controller.
Ref<KRAppDocument> errorControllerTestDocument()
{
    Ref<KRAppDocument> document = KRAppDocument::create();
    document->makeWindowControllers();
    DocumentController::shared().addDocument(document.get());
    return document;
}

bool errorControllerTestIsOpen(const KRAppDocument& document)
{
    for (const Ref<Object>& open : DocumentController::shared().documents()) {
        if (open.get() == &document)
            return true;
    }
    return false;
}

} // namespace

TEST(KRAppDocumentErrorControllerTest, TheDescriptionColumnFitsTheWidestDescription)
{
    keelsontest::ScopedTestApplication application;
    ScriptedPresenter presenter;
    ErrorControllerTestInterface interface;

    QString wide = QStringLiteral("The font “Lucida” is missing");
    while (sizeOfStringInFont(wide, errorControllerTestFont().get()).width < 500)
        wide += QStringLiteral(" again");
    const float wideWidth = sizeOfStringInFont(wide, errorControllerTestFont().get()).width;
    ASSERT_GT(wideWidth + 10, 363);

    struct Case {
        const char* name;
        Ref<Array> errors;
        float width;
        bool scroller;
    };
    const Case cases[] = {
        {"all narrow", errorControllerTestErrors({QStringLiteral("A font is missing."), QStringLiteral("An image is missing.")}),
            363, false},
        {"one wide", errorControllerTestErrors({QStringLiteral("A font is missing."), wide}), wideWidth + 10, true},
        {"none", Array::make(), 363, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<OpenErrorsTestController> controller = OpenErrorsTestController::create(nullptr, c.errors);
        ASSERT_TRUE(controller);
        presenter.chooseButtonNext(0);
        controller->reportErrors();
        ASSERT_TRUE(controller->tableView());
        EXPECT_FLOAT_EQ(controller->tableView()->tableColumnWithIdentifier(QStringLiteral("description"))->width(), c.width);
        EXPECT_EQ(controller->tableView()->enclosingScrollView()->hasHorizontalScroller(), c.scroller);
        EXPECT_EQ(controller->tableView()->numberOfRows(), int(c.errors->count()));
    }
}

TEST(KRAppDocumentErrorControllerTest, CancelOnTheSheetClosesTheDocumentAndContinueKeepsIt)
{
    keelsontest::ScopedTestApplication application;
    ScriptedPresenter presenter;
    ErrorControllerTestInterface interface;

    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "Continue");
        Ref<KRAppDocument> document = errorControllerTestDocument();
        // Held here: cancelling closes the document, which lets go of its window.
        const Ref<Window> window = Ref<Window>::retain(document->windowForSheet());
        ASSERT_TRUE(window);
        WeakRef<OpenErrorsTestController> weak;
        {
            Ref<OpenErrorsTestController> controller = OpenErrorsTestController::create(document, errorControllerTestErrors({QStringLiteral("A font is missing.")}));
            weak = WeakRef<OpenErrorsTestController>(controller.get());
            controller->reportErrors();
            ASSERT_EQ(window->attachedSheet(), controller->panel());
        }
        // The sheet keeps its controller alive while it shows.
        Ref<OpenErrorsTestController> controller = weak.lock();
        ASSERT_TRUE(controller);
        if (cancel)
            controller->cancelButton(nullptr);
        else
            controller->continueButton(nullptr);
        EXPECT_EQ(window->attachedSheet(), nullptr);
        EXPECT_EQ(controller->wasCancelled(), cancel);
        EXPECT_EQ(errorControllerTestIsOpen(*document), !cancel);
        EXPECT_TRUE(presenter.shownModalWindows().empty());
        controller = nullptr;
        EXPECT_FALSE(weak.lock());
        if (!cancel)
            document->close();
    }
}

TEST(KRAppDocumentErrorControllerTest, AWindowThatHasASheetGetsAModalPanelInstead)
{
    keelsontest::ScopedTestApplication application;
    ScriptedPresenter presenter;
    ErrorControllerTestInterface interface;
    Ref<KRAppDocument> document = errorControllerTestDocument();
    // Held here: Cancel closes the document, which lets its window go.
    Ref<Window> window = Ref<Window>::retain(document->windowForSheet());
    Ref<Panel> other = Panel::create(Rect::makeXYWH(0, 0, 200, 100), WindowStyle::Titled);
    Application::shared()->beginSheet(other.get(), window.get(), [](Window*, int) {});

    Ref<OpenErrorsTestController> controller = OpenErrorsTestController::create(document, errorControllerTestErrors({QStringLiteral("A font is missing.")}));
    presenter.chooseButtonNext(1); // Cancel, left of Continue
    controller->reportErrors();
    // Back only once the user chose.
    ASSERT_EQ(presenter.shownModalWindows().size(), 1u);
    EXPECT_EQ(presenter.shownModalWindows()[0].title, QStringLiteral("Errors"));
    EXPECT_TRUE(controller->wasCancelled());
    EXPECT_FALSE(errorControllerTestIsOpen(*document));
    EXPECT_EQ(window->attachedSheet(), other.get());
    Application::shared()->endSheet(other.get());
}

TEST(KRAppDocumentErrorControllerTest, RowsShowNameDescriptionAndInfoOrNothing)
{
    Ref<KRAError> withInfo = KRAError::errorWithName(QStringLiteral("Missing image"), QStringLiteral("An image is missing."), 0,
        String::make(QStringLiteral("photo.jpg")));
    Ref<KRAError> bare = KRAError::errorWithName(QStringLiteral("Missing font"), QString(), 0);
    Ref<OpenErrorsTestController> controller = OpenErrorsTestController::create(nullptr, Array::make({withInfo, bare}));
    ASSERT_TRUE(controller);
    EXPECT_FALSE(OpenErrorsTestController::create(nullptr, nullptr));

    const auto cell = [&](const char* column, int row) {
        Ref<TableColumn> tableColumn = TableColumn::create(QString::fromUtf8(column));
        const Ref<String> value = objectCast<String>(controller->tableViewObjectValueForTableColumnRow(nullptr, tableColumn.get(), row));
        return value ? value->string() : QStringLiteral("(none)");
    };
    EXPECT_EQ(controller->numberOfRowsInTableView(nullptr), 2);
    EXPECT_EQ(cell("type", 0), QStringLiteral("Missing image"));
    EXPECT_EQ(cell("description", 0), QStringLiteral("An image is missing."));
    EXPECT_EQ(cell("info", 0), QStringLiteral("photo.jpg"));
    EXPECT_EQ(cell("info", 1), QString(""));
    EXPECT_EQ(cell("description", 1), QString(""));
    EXPECT_EQ(cell("other", 0), QString(""));
    EXPECT_EQ(cell("type", 7), QString(""));
}

TEST(KRAppDocumentErrorControllerTest, AMissingInterfaceShowsNothingAndKeepsTheDocument)
{
    keelsontest::ScopedTestApplication application;
    ScriptedPresenter presenter;
    Ref<KRAppDocument> document = errorControllerTestDocument();
    WeakRef<OpenErrorsTestController> weak;
    {
        Ref<OpenErrorsTestController> controller = OpenErrorsTestController::create(document,
            errorControllerTestErrors({QStringLiteral("A font is missing.")}), QStringLiteral("NoSuchErrorsDialog"));
        weak = WeakRef<OpenErrorsTestController>(controller.get());
        controller->reportErrors();
    }
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(document->windowForSheet()->attachedSheet(), nullptr);
    EXPECT_TRUE(presenter.shownModalWindows().empty());
    EXPECT_TRUE(errorControllerTestIsOpen(*document));
    document->close();
}
