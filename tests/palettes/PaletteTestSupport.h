// The palettes' tests: the FileMaker model as at start-up with the real automation and a
// simulated FileMaker 16 (running, current, its document window of the file Invoices reported),
// the preferences over their defaults, and table reports fed through the companion plug-in's
// channel as the plug-in sends them.
#pragma once

#include "filemaker/AutomationTestSupport.h"

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "palettes/PalletWindow.h"
#include "palettes/QBManageDatabasePalletControl.h"
#include "palettes/vexWindow.h"
#include "toolkit/Listbox.h"
#include "toolkit/PopupMenu.h"

#include <QCoreApplication>

namespace pltest {

// The report of the file Invoices: its occurrences and their base tables, in report order.
inline const QString kInvoicesTables = QStringLiteral(
    "Invoices\t1\tInvoices\tInvoices\t1\r"
    "Invoices_Open\t2\tInvoices\tInvoices\t1\r"
    "Contacts\t3\tContacts\tCustomers\t1\r"
    "Line_inv\t4\tItems\tStock (Warehouse)\t1\r"
    "Notes\t5\tNotes\t\t1\r"
    "Orders\t6\tOrders\tInvoices (Archive)\t1");

inline QStringList rows(const toolkit::Listbox &list)
{
    QStringList out;
    for (int row = 0; row < list.RowCount(); ++row)
        out << list.Cell(row, 0);
    return out;
}

inline QStringList rows(const toolkit::PopupMenu &popup)
{
    QStringList out;
    for (int row = 0; row < popup.ListCount(); ++row)
        out << popup.List(row);
    return out;
}

class PaletteTest : public fmtest::AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        start(16);
    }
    void TearDown() override
    {
        if (PalletWindow *window = PalletWindow::existing())
            delete window;
        if (vexWindow *window = vexWindow::existing())
            delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed windows go
        Prefs::DiscardStore();
        AutomationTest::TearDown();
    }

    // The plug-in's table report of a file of the simulated FileMaker.
    void tableReport(const QString &lines, const QString &fileName = QStringLiteral("Invoices"))
    {
        receive(kPid, fmtest::report(QStringLiteral("dataEvent"), {{"command", "tableData"},
                                                                   {"fileName", fileName},
                                                                   {"tableData", lines}}));
    }
    // The plug-in's fields of a table occurrence of the file Invoices.
    void fieldReport(const QString &table, const QString &lines)
    {
        receive(kPid, fmtest::report(QStringLiteral("dataEvent"), {{"command", "fieldData"},
                                                                   {"fileName", "Invoices"},
                                                                   {"tableName", table},
                                                                   {"fieldData", lines}}));
    }
    // FileMaker in front with Manage Database open over its document window.
    void openManageDatabase()
    {
        apps->bringToFront(kPid);
        fileMaker->open(fmtest::SimulatedFileMaker::Kind::ManageDatabase);
    }
    [[nodiscard]] FileMakerFilePtr invoices() const { return app->contextFile; }
};

} // namespace pltest
