// The world of the clip viewer pane's tests: the real main window with the real pane plugged in
// (as the program does), the stores registered, scripted message boxes and dialogs, the
// workspace double, a get/set controller that records in place of the pasteboard, beeps counted,
// and structured viewers that record the find bar's calls.
#pragma once

#include "mainwindow/MainWindowTestSupport.h"

#include "clipboard/GetSetController.h"
#include "clips/QBFileClip.h"
#include "platform/SyntheticInput.h"
#include "platform/WorkspaceDouble.h"
#include "stores/ClipStoreRegistration.h"
#include "toolkit/DialogService.h"
#include "toolkit/MenuHandlers.h"
#include "toolkit/TextArea.h"
#include "viewer/ClipViewerPane.h"
#include "viewer/QBClipInfoHeader.h"
#include "viewer/QBClipSearchHeader.h"
#include "viewer/QBSourceViewerControl.h"
#include "viewer/XMLContainer.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTest>
#include <optional>

namespace viewertest {

// Writes nothing to the pasteboard: keeps what it was asked to put there.
class RecordingController : public GetSetController {
public:
    void set(const std::shared_ptr<QBClip> &clip) override
    {
        sets.append(clip ? clip->clipBoardAsClipBoardString() : QString());
        autopastes.append(autopaste);
    }
    using GetSetController::set;
    QStringList sets;       // the XML of each clip set, in order
    QList<bool> autopastes; // autopaste at each set
};

// A structured viewer that records the find bar's calls and its renders.
class RecordingViewer : public QBClipTypeViewer {
public:
    RecordingViewer(clipContainer *pane, QString name, QStringList &log)
        : QBClipTypeViewer(pane)
        , m_name(std::move(name))
        , m_log(log)
    {
        setBounds(0, 0, 300, 200);
    }
    void Render(clipContainer *pane, bool) override
    {
        cParent = pane;
        m_log << m_name + QStringLiteral(" Render");
    }
    void Search(QBClipSearchHeader &) override { m_log << m_name + QStringLiteral(" Search"); }
    void SearchAgain(QBClipSearchHeader &) override { m_log << m_name + QStringLiteral(" SearchAgain"); }
    void Replace(QBClipSearchHeader &) override { m_log << m_name + QStringLiteral(" Replace"); }
    void ReplaceAll(QBClipSearchHeader &) override { m_log << m_name + QStringLiteral(" ReplaceAll"); }

private:
    QString m_name;
    QStringList &m_log;
};

class ViewerPaneFixture : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ClipStoreRegistration::install();
        ClipViewerPane::install();
        dialogs = toolkit::DialogServiceDouble::installNew();
        workspace = platform::WorkspaceDouble::installNew();
        clipsFolder = home->file(QStringLiteral("Clips"));
        QDir().mkpath(clipsFolder);
        Prefs::SetPref(QStringLiteral("lastPath"), clipsFolder);
    }
    void TearDown() override
    {
        for (auto &factory : previousViewers) {
            if (factory.first >= 0)
                clipContainerViews::setViewerFactory(QBClipTypeViewer::Slot(factory.first), factory.second);
        }
        MainWindow::discard();
        if (previousSourceView)
            clipContainerViews::setSourceViewFactory(*previousSourceView);
        MainWindowPanes::setViewerFactory({});
        ClipViewerPane::setEditorPaneUpdate({});
        workspace.reset();
        dialogs.reset();
        MainWindowFixture::TearDown();
    }

    // The main window's pane, the window made (and opened) on first use, with a recording
    // controller in place of the pasteboard's.
    ClipViewerPane &pane()
    {
        MainWindow &w = window();
        if (!controller) {
            controller = std::make_shared<RecordingController>();
            w.WindowGetSetController = controller;
        }
        auto *p = dynamic_cast<ClipViewerPane *>(w.clipViewer());
        EXPECT_NE(p, nullptr);
        return *p;
    }

    // Structured viewers that record, for the slots named, before the window is made.
    void recordViewers(std::initializer_list<QBClipTypeViewer::Slot> kinds)
    {
        for (QBClipTypeViewer::Slot slot : kinds) {
            static const char *const names[] = {"XMFD", "XMFN", "XMLO", "XMTH", "XMVL", "XMSC", "XMSS", "XMTB"};
            const QString name = QLatin1String(names[int(slot)]);
            previousViewers.append({int(slot), clipContainerViews::setViewerFactory(slot, [this, name](clipContainer *p) {
                                        return new RecordingViewer(p, name, viewerLog);
                                    })});
        }
    }

    // The program's XML source view in the panes made from now on (before pane()).
    void useXmlSourceView()
    {
        previousSourceView = clipContainerViews::setSourceViewFactory({});
        QBSourceViewerControl::install();
    }

    // The source view's text control (the plain-text view until the XML viewer is plugged).
    QPlainTextEdit *sourceText()
    {
        QBSourceView *view = pane().sourceView();
        return view ? dynamic_cast<QPlainTextEdit *>(view->control()) : nullptr;
    }
    // Types into the source view as the user does (the view marks the pane).
    void typeSource(const QString &text)
    {
        QPlainTextEdit *edit = sourceText();
        ASSERT_NE(edit, nullptr);
        QTextCursor all(edit->document());
        all.select(QTextCursor::Document);
        all.insertText(text); // an edit the user can undo
        edit->setTextCursor(all);
    }

    // A menu command as the menu dispatches it to the window.
    bool command(const char *name)
    {
        const toolkit::MenuHandler handler = toolkit::MenuHandlers::handler(&window(), QLatin1String(name));
        EXPECT_TRUE(handler) << name;
        return handler && handler();
    }
    // The window's enabling pass, as the menu runs it before a menu opens.
    void updateMenus()
    {
        pane();
        MainMenuBar().prepareItems();
        if (const toolkit::EnableMenuItemsHandler enable = toolkit::MenuHandlers::enableMenuItems(&window()))
            enable();
    }

    // The messages of the boxes shown so far, for a failure's report.
    std::string shownMessages() const
    {
        QStringList out;
        for (const toolkit::MessageBoxRequest &box : boxes->box->shown)
            out << box.message + QStringLiteral(" / ") + box.explanation;
        return out.join(QStringLiteral("; ")).toStdString();
    }

    static int beeps()
    {
        int n = 0;
        for (const QString &line : platform::SyntheticInput::instance().log())
            n += line == QLatin1String("beep");
        return n;
    }
    // Waits until the pane's analysis timer has stopped (the clip view drawn, if shown).
    bool analysed() { return qbtest::spinUntil([this] { return !pane().updateObjectsTimer()->isActive(); }); }

    static QString fieldXml(const QString &name) { return mwtest::fieldXml(name); }
    // A field clip stored in the history and clean, as the history list opens it.
    static QBHistoryClipPtr storedHistoryClip(const QString &fieldName)
    {
        QBHistoryClipPtr clip = MainWindowFixture::storedHistoryClip(fieldName);
        clip->setIsDirty(false);
        return clip;
    }

    std::unique_ptr<toolkit::DialogServiceDouble::Guard> dialogs;
    std::unique_ptr<platform::WorkspaceDouble::Guard> workspace;
    std::shared_ptr<RecordingController> controller;
    QString clipsFolder;
    QStringList viewerLog;
    QList<std::pair<int, clipContainerViews::ViewerFactory>> previousViewers;
    std::optional<clipContainerViews::SourceViewFactory> previousSourceView;
};

} // namespace viewertest
