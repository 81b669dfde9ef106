// The diagnostic windows' tests: the FileMaker model as at start-up with a simulated FileMaker
// (the automation's fixture), the preferences over their defaults, and the application object
// whose services the windows reach; every window a test opened is gone after it.
#pragma once

#include "filemaker/AutomationTestSupport.h"

#include "app/Prefs.h"
#include "app/QBApplication.h"
#include "app/QBDefaultPrefs.h"
#include "diagnostics/DiagnosticsServices.h"
#include "diagnostics/live-objects/DebuggerObjectViewer.h"
#include "diagnostics/model-debug/vexDebugWindow.h"

#include <QCoreApplication>

namespace diagtest {

class DiagnosticsTest : public fmtest::AutomationTest {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        services.showOccurrenceSelector = [this] { selectorCalls.append(QStringLiteral("show")); };
        services.hideOccurrenceSelector = [this] { selectorCalls.append(QStringLiteral("hide")); };
        application = std::make_unique<QBApplication>(services);
        application->registerApplication();
    }
    void TearDown() override
    {
        if (vexDebugWindow *w = vexDebugWindow::existing())
            w->Close();
        if (DebuggerObjectViewer *v = DebuggerObjectViewer::existing())
            v->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed windows go
        application.reset();
        Prefs::DiscardStore();
        AutomationTest::TearDown();
    }

    // The rows of a list: two spaces per depth, "*" before a bold row (of the debug tree), "+"
    // before an open folder, "-" before a closed one.
    static QStringList rows(const vexDebugWindow::ObjectList &list)
    {
        QStringList out;
        for (int r = 0; r < list.ListCount(); ++r) {
            QString mark = list.RowIsFolder(r) ? (list.Expanded(r) ? QStringLiteral("+") : QStringLiteral("-")) : QString();
            if (list.RowBold(r))
                mark.prepend(u'*');
            out.append(QString(list.RowDepth(r) * 2, u' ') + mark + list.Cell(r, 0));
        }
        return out;
    }
    static QStringList cells(const toolkit::Listbox &list)
    {
        QStringList out;
        for (int r = 0; r < list.ListCount(); ++r)
            out.append(list.Cell(r, 0));
        return out;
    }
    // The row whose text (as rows() writes it, without its indent) is text; -1 when none.
    static int rowOf(const vexDebugWindow::ObjectList &list, const QString &text)
    {
        const QStringList all = rows(list);
        for (int r = 0; r < all.size(); ++r) {
            if (all.at(r).trimmed() == text)
                return r;
        }
        return -1;
    }

    AppServices services;
    std::unique_ptr<QBApplication> application;
    QStringList selectorCalls;
};

} // namespace diagtest
