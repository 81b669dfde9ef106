/*
 * Lists the live objects of the program in a window that is built on demand and found again
 * through a guarded pointer. The constructor starts the runtime's listening, and closing or
 * destruction ends it once. A refresh fills the list and clipboardFormat in the same loop; a copy
 * reads only that text, so it gives the listing of the last refresh and not the present state.
 */
#include "diagnostics/live-objects/DebuggerObjectViewer.h"

#include "clipboard/GetSetController.h"
#include "clipboard/QBClipBoardObject.h"
#include "toolkit/Listbox.h"
#include "toolkit/PushButton.h"
#include "toolkit/Runtime.h"
#include "toolkit/TextField.h"

#include <QPointer>
#include <functional>

namespace {

QPointer<DebuggerObjectViewer> &theViewer()
{
    // A QPointer turns null when its window is deleted, so no dangling address is left here.
    static QPointer<DebuggerObjectViewer> viewer;
    return viewer;
}

// The platform's default line ending.
const QString kLineEnd = QStringLiteral("\n");

} // namespace

DebuggerObjectViewer &DebuggerObjectViewer::instance()
{
    // A viewer that is closed but not yet deleted counts as missing, so the pointer moves on to a
    // new window.
    if (!existing()) {
        auto *viewer = new DebuggerObjectViewer;
        // Stored before Show, so a call of instance() made while showing finds this viewer and
        // builds no second one.
        theViewer() = viewer;
        viewer->Show(); // the layout marks it visible
    }
    return *theViewer();
}

DebuggerObjectViewer *DebuggerObjectViewer::existing()
{
    DebuggerObjectViewer *viewer = theViewer().data();
    return viewer && !viewer->m_closed ? viewer : nullptr;
}

DebuggerObjectViewer::DebuggerObjectViewer()
    : Window(724, 512, Frame::Document)
{
    // Paired with exactly one endListening, in Event_Close or in the destructor.
    toolkit::Runtime::beginListening();
    setTitle(QStringLiteral("Debugger"));
    setMinSize(64, 64);
    setMaxSize(32000, 32000);
    setResizeable(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);

    BevelButton1 = new toolkit::PushButton(this, QStringLiteral("Run debug"), [this] { BevelButton1_Action(); });
    BevelButton1->setName(QStringLiteral("BevelButton1"));
    BevelButton1->setBounds(24, 472, 149, 22);
    BevelButton1->setLocks(true, false, false, true);

    Listbox1 = new toolkit::Listbox(this);
    Listbox1->setName(QStringLiteral("Listbox1"));
    Listbox1->setBounds(0, -1, 724, 460);
    Listbox1->setLocks(true, true, true, true);
    Listbox1->setColumnCount(4);
    Listbox1->setHasHeading(true);
    Listbox1->setSelectionType(toolkit::Listbox::SelectionType::Single);
    Listbox1->setScrollBarVertical(true);
    Listbox1->setScrollBarHorizontal(false);
    Listbox1->setBorder(true);
    Listbox1->setHierarchical(false);
    Listbox1->setSortedColumn(-1);
    Listbox1->setColumnsResizable(false);
    // Runs after the column count is set, because it fills headings 0 to 3.
    Listbox1_Open();

    TextField1 = new toolkit::TextField(this);
    TextField1->setName(QStringLiteral("TextField1"));
    TextField1->setBounds(196, 471, 340, 22);
    TextField1->setLocks(true, false, true, true);

    BevelButton2 = new toolkit::PushButton(this, QStringLiteral("Copy"), [this] { BevelButton2_Action(); });
    BevelButton2->setName(QStringLiteral("BevelButton2"));
    BevelButton2->setBounds(555, 471, 149, 22);
    BevelButton2->setLocks(true, false, true, true);

    setTabOrder(BevelButton1, Listbox1);
    setTabOrder(Listbox1, TextField1);
    setTabOrder(TextField1, BevelButton2);
}

DebuggerObjectViewer::~DebuggerObjectViewer()
{
    // Covers a viewer destroyed without Event_Close; m_closed keeps a closed one from ending the
    // listening twice.
    if (!m_closed)
        toolkit::Runtime::endListening();
}

void DebuggerObjectViewer::Event_Close()
{
    m_closed = true;
    toolkit::Runtime::endListening();
}

void DebuggerObjectViewer::Listbox1_Open()
{
    Listbox1->setHeading(0, QStringLiteral("#"));
    Listbox1->setHeading(1, QStringLiteral("Object Class"));
    Listbox1->setHeading(2, QStringLiteral("Object Id"));
    Listbox1->setHeading(3, QStringLiteral("Object Refs"));
}

void DebuggerObjectViewer::BevelButton1_Action()
{
    Listbox1->DeleteAllRows();
    clipboardFormat.clear();
    // Read once, so the loop and the object count in the summary agree; positions run from 1 to n.
    const qint64 n = toolkit::Runtime::ObjectCount();
    for (qint64 i = 1; i <= n; ++i) {
        const QString position = QString::number(i);
        const QString className = toolkit::Runtime::ObjectClass(i);
        const QString id = QString::number(toolkit::Runtime::ObjectID(i));
        const QString refs = QString::number(toolkit::Runtime::ObjectRefs(i));
        Listbox1->AddRow(position);
        const int row = Listbox1->LastIndex();
        Listbox1->setCell(row, 1, className);
        Listbox1->setCell(row, 2, id);
        Listbox1->setCell(row, 3, refs);
        // Position 1, class Foo, id 7 and 2 references give "1", "Foo", "7" and "2" with tabs
        // between them and a carriage return at the end.
        clipboardFormat += position + u'\t' + className + u'\t' + id + u'\t' + refs + u'\r';
    }
    TextField1->setText(QString::number(toolkit::Runtime::MemoryUsed()) + QStringLiteral(" bytes") + kLineEnd
                        + QString::number(n) + QStringLiteral(" objects") + kLineEnd);
}

void DebuggerObjectViewer::BevelButton2_Action()
{
    if (clipboardFormat.isEmpty())
        return;
    auto snapshot = std::make_shared<QBClipBoardObject>();
    snapshot->ClipboardFlavour = QStringLiteral("TEXT");
    snapshot->setContentText(clipboardFormat);
    // A member, so the controller outlives this handler; the new one is made before the old one is
    // destroyed.
    getSetController = std::make_unique<GetSetController>();
    getSetController->set(QBClipBoardObjectList{snapshot}, QString());
}
