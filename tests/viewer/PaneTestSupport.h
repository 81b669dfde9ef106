// The world of the pane tests: a temporary home with the preferences store loaded over the
// defaults, scripted message boxes, the stores registered as the application does, and a small
// pane that holds the real info header and find bar and records what they ask of it.
#pragma once

#include "app/Prefs.h"
#include "app/QBDefaultPrefs.h"
#include "clips/QBClip.h"
#include "common/TestSupport.h"
#include "stores/ClipStoreRegistration.h"
#include "stores/QBHistory.h"
#include "stores/QBSnippets.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/Window.h"
#include "viewer/QBClipInfoHeader.h"
#include "viewer/QBClipSearchHeader.h"
#include "viewer/clipContainer.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace panetest {

// A pane with the real header (at the top, 140 high) and find bar (below it, 36 high).
class TestPane : public clipContainer {
public:
    explicit TestPane(QWidget *parent)
        : clipContainer(parent)
    {
        setBounds(0, 0, 817, 500);
        infoHeader = new QBClipInfoHeader(this);
        infoHeader->setBounds(0, 0, 817, 70);
        infoHeader->setLocks(true, true, true, false);
        searchHeader = new QBClipSearchHeader(this);
        searchHeader->setBounds(0, 31, 817, 36);
        searchHeader->setLocks(true, true, true, false);
    }

    // What the pane does when it opens and when it shows a clip.
    void openHeaders()
    {
        infoHeader->parentContainer = this;
        infoHeader->initialize();
        searchHeader->parentContainer = this;
    }
    void show(const std::shared_ptr<QBClip> &clip)
    {
        shown = clip;
        infoHeader->setVisible(true);
        infoHeader->updateInfo();
    }

    std::shared_ptr<QBClip> clip() const override { return shown; }
    bool LoadClip(const std::shared_ptr<QBClip> &clip, int, bool) override
    {
        show(clip);
        return true;
    }
    int viewMode() const override { return mode; }
    QWidget *currentViewer() const override { return nullptr; }
    bool AskToSaveWhenChanged() override { return true; }
    void Copy(bool) override {}
    void setInfoView(QBInspectorPane *) override {}
    void HandleSetDirty(bool dirty) override { calls << QStringLiteral("HandleSetDirty %1").arg(dirty); }
    void AdjustViewerPosition() override { calls << QStringLiteral("AdjustViewerPosition"); }
    void switchView(int m) override
    {
        calls << QStringLiteral("switchView %1").arg(m);
        mode = m;
    }
    void ToggleSearchHeader(bool on) override
    {
        calls << QStringLiteral("ToggleSearchHeader %1").arg(on);
        searchHeader->findMode = on;
        searchHeader->setVisible(on);
    }
    void ReplaceAll(QBClipSearchHeader &) override { calls << QStringLiteral("ReplaceAll"); }

    QBClipInfoHeader *infoHeader;
    QBClipSearchHeader *searchHeader;
    std::shared_ptr<QBClip> shown;
    int mode = 0;
    QStringList calls;
};

class PaneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = std::make_unique<qbtest::TempHome>();
        boxes = toolkit::MessageBoxServiceDouble::installNew();
        Prefs::DiscardStore();
        Prefs::LoadPrefs("Orvenna", "Quillbox 6", "Quillbox 5", std::make_shared<QBDefaultPrefs>());
        ClipStoreRegistration::install();
    }
    void TearDown() override
    {
        delete window;
        QBHistory::shutdown();
        QBSnippets::shutdown();
        Prefs::DiscardStore();
        boxes.reset();
        home.reset();
    }

    // A window holding a test pane, opened (its controls opened) and shown.
    TestPane &makePane()
    {
        window = new toolkit::Window(817, 500);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        pane = new TestPane(window);
        window->Show();
        window->ensureOpen();
        pane->openHeaders();
        return *pane;
    }

    // Focus events as the desktop sends them.
    static void focusIn(QWidget *w, Qt::FocusReason reason = Qt::TabFocusReason)
    {
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(w, &in);
    }
    static void focusOut(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
    // A left-button press, a drag to a point, and the release, on the widget's own surface.
    static void press(QWidget *w, QPoint at)
    {
        QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void drag(QWidget *w, QPoint to)
    {
        QMouseEvent e(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void release(QWidget *w, QPoint at)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    std::unique_ptr<qbtest::TempHome> home;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes;
    toolkit::Window *window = nullptr; // owned
    TestPane *pane = nullptr;          // child of the window
};

// A source view that does nothing; tests override what they watch or need.
class QuietSourceView : public QBSourceView {
public:
    QWidget *control() override { return nullptr; }
    void bindPane(clipContainer *) override {}
    void setContent() override {}
    void Reset() override {}
    bool updateClipForce(bool) override { return true; }
    void loseFocus() override {}
    bool showLineNumbers() override { return true; }
    bool showInvisibleCharacters() override { return true; }
    void SelectLine(int, bool) override {}
    void Search(QBClipSearchHeader &) override {}
    void SearchAgain(QBClipSearchHeader &) override {}
    void Replace(QBClipSearchHeader &) override {}
    void ReplaceAll(QBClipSearchHeader &) override {}
};

// A field clip as FileMaker copies it.
inline QString fieldXml(const QString &name = QStringLiteral("Surname"))
{
    return QStringLiteral("<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" "
                          "name=\"%1\"/></fmxmlsnippet>")
        .arg(name);
}

} // namespace panetest
