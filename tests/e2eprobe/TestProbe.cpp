#include "e2eprobe/TestProbe.h"

#include "app/NotificationObserver.h"
#include "app/QBNotification.h"
#include "clips/QBAnalyzer.h"
#include "clips/QBClip.h"
#include "clips/QBClipOpening.h"
#include "editor/CodeEditField.h"
#include "editor/LineManager.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/VEX.h"
#include "platform/SyntheticInput.h"
#include "mainwindow/MainWindow.h"
#include "toolkit/Thread.h"
#include "toolkit/Timer.h"
#include "viewer/ClipViewerPane.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QApplication>
#include <QGuiApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWindow>
#include <QWidget>

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace e2eprobe {

namespace {

// The widget's C++ class without its namespace ("toolkit::Listbox" -> "Listbox").
QString className(const QWidget *widget)
{
    const char *mangled = typeid(*widget).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    const int cut = name.lastIndexOf(QLatin1String("::"));
    return cut < 0 ? name : name.mid(cut + 2);
}

bool matches(const QWidget *widget, const QString &part)
{
    if (widget->objectName() == part || className(widget) == part
        || QLatin1String(widget->metaObject()->className()) == part)
        return true;
    // A tool bar's button goes by its action's name, any button by its text or, when it shows
    // only an icon, by its tooltip; a menu by its title (a submenu by its item's text).
    if (const auto *tool = qobject_cast<const QToolButton *>(widget);
        tool && tool->defaultAction() && tool->defaultAction()->objectName() == part)
        return true;
    if (const auto *menu = qobject_cast<const QMenu *>(widget))
        return !menu->title().isEmpty() && menu->title().remove(QLatin1Char('&')) == part;
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (!button)
        return false;
    if (!button->text().isEmpty())
        return button->text().remove(QLatin1Char('&')) == part;
    return !button->toolTip().isEmpty() && button->toolTip() == part;
}

// An action by its object name or its text without the mnemonic's "&" (and without what a
// menu shows in its keys' place, after a tab).
bool actionMatches(const QAction *action, const QString &name)
{
    const QString text = action->text().remove(QLatin1Char('&'));
    return action->objectName() == name || text == name || text.section(QLatin1Char('\t'), 0, 0) == name;
}

// Whether the widget matches the path's last part and its ancestors the parts before, in order.
bool matchesPath(const QWidget *widget, const QStringList &parts)
{
    if (parts.isEmpty() || !matches(widget, parts.last()))
        return false;
    int next = int(parts.size()) - 2;
    for (const QWidget *w = widget->parentWidget(); w && next >= 0; w = w->parentWidget()) {
        if (matches(w, parts[next]))
            --next;
    }
    return next < 0;
}

QRect screenRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

bool shown(const QWidget *widget)
{
    return widget->isVisible() && !widget->window()->isMinimized();
}

// The text a widget shows: a text area's whole text, otherwise its "text" property (invalid
// where it has none).
QVariant shownText(const QWidget *widget)
{
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return plain->toPlainText();
    if (const auto *rich = qobject_cast<const QTextEdit *>(widget))
        return rich->toPlainText();
    return widget->property("text");
}

QJsonObject describe(const QWidget *widget, const QRect &rect)
{
    QJsonObject o{
        {QStringLiteral("found"), true},
        {QStringLiteral("x"), rect.x()},
        {QStringLiteral("y"), rect.y()},
        {QStringLiteral("width"), rect.width()},
        {QStringLiteral("height"), rect.height()},
        {QStringLiteral("visible"), shown(widget)},
        {QStringLiteral("enabled"), widget->isEnabled()},
        {QStringLiteral("className"), className(widget)},
        {QStringLiteral("objectName"), widget->objectName()},
        {QStringLiteral("window"), double(widget->window()->internalWinId())},
        // Where the program thinks its window is (the window manager may have moved it since).
        {QStringLiteral("windowX"), widget->window()->geometry().x()},
        {QStringLiteral("windowY"), widget->window()->geometry().y()},
    };
    // The texts it shows, where it has them (a label, a button, a text area, a message box and
    // its explanation).
    if (const QVariant text = shownText(widget); text.isValid())
        o.insert(QStringLiteral("text"), text.toString());
    if (const QVariant value = widget->property("informativeText"); value.isValid())
        o.insert(QStringLiteral("informativeText"), value.toString());
    return o;
}

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject notFound(const QString &why)
{
    return QJsonObject{{QStringLiteral("found"), false}, {QStringLiteral("error"), why}};
}

// The widget at the path, or null; count says how many matched.
QWidget *find(const QString &path, int &count)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QList<QWidget *> found;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (matchesPath(widget, parts))
            found.append(widget);
    }
    count = int(found.size());
    if (found.isEmpty())
        return nullptr;
    std::sort(found.begin(), found.end(), [](const QWidget *a, const QWidget *b) {
        if (shown(a) != shown(b))
            return shown(a);
        const QRect ra = screenRect(a), rb = screenRect(b);
        return ra.y() != rb.y() ? ra.y() < rb.y() : ra.x() < rb.x();
    });
    return found.first();
}

// An action of a menu bar, menu or tool bar as it is on the screen, with its text and whether it
// is enabled; empty when the widget shows no such action.
QJsonObject describeAction(QWidget *widget, QAction *a)
{
    QRect rect;
    if (auto *bar = qobject_cast<QMenuBar *>(widget))
        rect = bar->actionGeometry(a);
    else if (auto *menu = qobject_cast<QMenu *>(widget))
        rect = menu->actionGeometry(a);
    else if (auto *toolbar = qobject_cast<QToolBar *>(widget); toolbar && toolbar->widgetForAction(a))
        rect = toolbar->widgetForAction(a)->geometry();
    else
        return {};
    QJsonObject o = describe(widget, QRect(widget->mapToGlobal(rect.topLeft()), rect.size()));
    o.insert(QStringLiteral("visible"), shown(widget) && a->isVisible());
    o.insert(QStringLiteral("enabled"), a->isEnabled());
    o.insert(QStringLiteral("text"), a->text().remove(QLatin1Char('&')));
    return o;
}

// The clip viewer pane of the main window, or null.
ClipViewerPane *mainPane()
{
    MainWindow *window = MainWindow::existing();
    return window ? dynamic_cast<ClipViewerPane *>(window->clipViewer()) : nullptr;
}

class Probe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvenna.Quillbox6.TestProbe")

public:
    explicit Probe(QObject *parent)
        : QObject(parent)
        , m_holdWatch(new QTimer(this))
        , m_openWatch(new QTimer(this))
    {
        // Looked at between the turns of the cooperative threads (each a few milliseconds).
        m_holdWatch->setInterval(1);
        m_holdWatch->setTimerType(Qt::PreciseTimer);
        connect(m_holdWatch, &QTimer::timeout, this, [this] { holdWhenMade(); });
        m_openWatch->setInterval(1);
        m_openWatch->setTimerType(Qt::PreciseTimer);
        connect(m_openWatch, &QTimer::timeout, this, [this] { holdOpening(); });
        qApp->installEventFilter(this);
        // Each report that makes a file FileMaker's context, counted where the program's windows
        // hear it.
        m_bus.NotificationCenterDelegate = [this](const platform::Notification &n) {
            if (QBNotification::isAction(n, QBNotification::kContextFileChanged))
                ++m_contextReports;
        };
        QBNotification::addObserver(&m_bus);
    }
    ~Probe() override { QBNotification::removeObserver(&m_bus); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each button release reaches its window first, once, before any widget sees it.
        if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QWindow *>(watched))
            ++m_buttonReleases;
        return QObject::eventFilter(watched, event);
    }

public slots:
    Q_SCRIPTABLE QString widgetRect(const QString &path)
    {
        int count = 0;
        QWidget *widget = find(path, count);
        if (!widget)
            return json(notFound(QStringLiteral("no widget at ") + path));
        QJsonObject o = describe(widget, screenRect(widget));
        o.insert(QStringLiteral("matches"), count);
        return json(o);
    }

    Q_SCRIPTABLE QString cellRect(const QString &path, int row, int column)
    {
        int count = 0;
        QWidget *widget = find(path, count);
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        if (!view && widget)
            view = widget->findChild<QAbstractItemView *>();
        if (!view || !view->model())
            return json(notFound(QStringLiteral("no list at ") + path));
        const QModelIndex index = view->model()->index(row, column);
        if (!index.isValid())
            return json(notFound(QStringLiteral("no cell %1, %2 at %3").arg(row).arg(column).arg(path)));
        const QRect cell = view->visualRect(index);
        QJsonObject o = describe(view, QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
        // What the cell shows, and whether its row is selected.
        o.insert(QStringLiteral("text"), index.data(Qt::DisplayRole).toString());
        o.insert(QStringLiteral("selected"), view->selectionModel() && view->selectionModel()->isSelected(index));
        return json(o);
    }

    Q_SCRIPTABLE QString actionRect(const QString &path, const QString &action)
    {
        int count = 0;
        QWidget *widget = find(path, count);
        if (!widget)
            return json(notFound(QStringLiteral("no widget at ") + path));
        for (QAction *a : widget->actions()) {
            if (!actionMatches(a, action))
                continue;
            if (const QJsonObject o = describeAction(widget, a); !o.isEmpty())
                return json(o);
        }
        return json(notFound(QStringLiteral("no action %1 in %2").arg(action, path)));
    }

    Q_SCRIPTABLE QString actionRectAt(const QString &path, int index)
    {
        int count = 0;
        QWidget *widget = find(path, count);
        if (!widget)
            return json(notFound(QStringLiteral("no widget at ") + path));
        const QList<QAction *> actions = widget->actions();
        const QJsonObject o = index >= 0 && index < actions.size() ? describeAction(widget, actions.at(index)) : QJsonObject();
        return o.isEmpty() ? json(notFound(QStringLiteral("no action %1 in %2").arg(index).arg(path))) : json(o);
    }

    Q_SCRIPTABLE QString widgetText(const QString &path)
    {
        int count = 0;
        QWidget *widget = find(path, count);
        if (!widget)
            return json(notFound(QStringLiteral("no widget at ") + path));
        return json(QJsonObject{{QStringLiteral("found"), true}, {QStringLiteral("text"), shownText(widget).toString()}});
    }

    Q_SCRIPTABLE QString windows()
    {
        QJsonArray list;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            const QRect frame = window->geometry();
            list.append(QJsonObject{
                {QStringLiteral("title"), window->windowTitle()},
                {QStringLiteral("className"), className(window)},
                {QStringLiteral("objectName"), window->objectName()},
                {QStringLiteral("x"), frame.x()},
                {QStringLiteral("y"), frame.y()},
                {QStringLiteral("width"), frame.width()},
                {QStringLiteral("height"), frame.height()},
                {QStringLiteral("visible"), shown(window)},
                {QStringLiteral("active"), window->isActiveWindow()},
                {QStringLiteral("window"), double(window->internalWinId())},
            });
        }
        return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    }

    Q_SCRIPTABLE QString textSelection(const QString &path)
    {
        int count = 0;
        QWidget *widget = find(path, count);
        auto *field = dynamic_cast<CodeEditField *>(widget);
        if (!field)
            return json(notFound(QStringLiteral("no code editor at ") + path));
        // Where the field puts the selection's ends (on the screen: the left x of the start and
        // of the end, each with its row's top), so that a test reads the pixels there.
        const TextPos start = field->SelStart();
        const TextPos end = start + field->SelLength();
        const LineIndex startLine = field->LineNumAtCharPos(start);
        const LineIndex endLine = field->LineNumAtCharPos(end);
        const qint64 pitch = field->TextHeight();
        qint64 startX = 0, startBottom = 0, endX = 0, endBottom = 0;
        field->XYAtCharPos(start, startLine, startX, startBottom);
        field->XYAtCharPos(end, endLine, endX, endBottom);
        const QPoint startPoint = field->mapToGlobal(QPoint(int(startX), int(startBottom - pitch)));
        const QPoint endPoint = field->mapToGlobal(QPoint(int(endX), int(endBottom - pitch)));
        const QPoint textLeft = field->mapToGlobal(QPoint(int(field->GutterWidth()), 0));
        return json(QJsonObject{{QStringLiteral("found"), true},
                                {QStringLiteral("start"), double(start)},
                                {QStringLiteral("length"), double(field->SelLength())},
                                {QStringLiteral("text"), field->SelText()},
                                {QStringLiteral("textLength"), double(field->TextLength())},
                                {QStringLiteral("colouring"), field->HighLighterTaskBusy()},
                                {QStringLiteral("startLine"), double(startLine)},
                                {QStringLiteral("endLine"), double(endLine)},
                                {QStringLiteral("startX"), startPoint.x()},
                                {QStringLiteral("startTop"), startPoint.y()},
                                {QStringLiteral("endX"), endPoint.x()},
                                {QStringLiteral("endTop"), endPoint.y()},
                                {QStringLiteral("pitch"), double(pitch)},
                                {QStringLiteral("textLeft"), textLeft.x()},
                                {QStringLiteral("hiddenLines"), double(field->lines().invisibleLines())},
                                {QStringLiteral("scrollX"), double(field->ScrollPositionX())}});
    }

    // The program's synthetic key presses (an in-process model: they reach only a receiver that
    // plays the application in front) for the process go on to it as signals on the bus, so the
    // stand-in FileMaker, another program, receives what the program types into FileMaker.
    Q_SCRIPTABLE QString forwardSyntheticKeys(qlonglong pid)
    {
        platform::SyntheticInput::instance().setReceiver(pid, [pid](const platform::SyntheticInput::Event &event) {
            if (event.kind != platform::SyntheticInput::Event::Kind::KeyDown || event.charCode <= 0)
                return;
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/TestProbe"),
                                                             QStringLiteral("org.orvenna.Quillbox6.TestProbe"),
                                                             QStringLiteral("SyntheticKey"));
            signal << pid << QString(QChar(char16_t(event.charCode))) << event.modifiers;
            QDBusConnection::sessionBus().send(signal);
        });
        return QStringLiteral("ok");
    }

    Q_SCRIPTABLE QString clipAnalysis()
    {
        ClipViewerPane *pane = mainPane();
        const std::shared_ptr<QBClip> clip = pane ? pane->clip() : nullptr;
        if (!clip)
            return json(notFound(QStringLiteral("the main window shows no clip")));
        return json(QJsonObject{{QStringLiteral("found"), true},
                                {QStringLiteral("running"), !clip->isFinished},
                                {QStringLiteral("held"), heldAnalyzer() != nullptr},
                                {QStringLiteral("objects"), double(clip->clipObjects.size())},
                                {QStringLiteral("drawn"), !pane->updateObjectsTimer()->isActive()}});
    }

    Q_SCRIPTABLE QString holdClipAnalysis(int objects)
    {
        if (objects < 0) {
            m_holdWatch->stop();
            if (QBAnalyzer *held = heldAnalyzer())
                held->Resume();
            m_heldClip.reset();
            m_held = nullptr;
        } else {
            m_holdAt = objects;
            m_holdWatch->start();
            holdWhenMade();
        }
        return clipAnalysis();
    }

    Q_SCRIPTABLE QString clipOpening()
    {
        return json(QJsonObject{{QStringLiteral("underWay"), QBClipOpening::isBusy()},
                                {QStringLiteral("held"), m_heldOpen != 0 && QBClipOpening::isUnderWay(m_heldOpen)}});
    }

    // hold true: from now on the read of a clip asked for is held between two of its slices (a
    // small clip, read whole before its open returns, is not); false: a held read goes on, and
    // none is held any more.
    Q_SCRIPTABLE QString holdClipOpening(bool hold)
    {
        if (hold) {
            m_openWatch->start();
            holdOpening();
        } else {
            m_openWatch->stop();
            if (m_heldOpen != 0 && QBClipOpening::isUnderWay(m_heldOpen)) {
                if (toolkit::Thread *reading = QBClipOpening::readingThread())
                    reading->Resume();
            }
            m_heldOpen = 0;
        }
        return clipOpening();
    }

    // The program's model of FileMaker: whether one is current, its process, its context file,
    // the table occurrences the program holds for that file (its last table report), and how
    // many reports have made a file the context ("ContextFileChanged").
    Q_SCRIPTABLE QString fileMakerModel()
    {
        const std::shared_ptr<FileMakerApp> app = VEX::vexCurrentApp();
        const std::shared_ptr<FileMakerFile> file = app ? app->contextFile : nullptr;
        return json(QJsonObject{{QStringLiteral("current"), app != nullptr},
                                {QStringLiteral("pid"), app ? double(app->PID) : 0.0},
                                {QStringLiteral("contextFile"), file ? file->name : QString()},
                                {QStringLiteral("tables"), file && file->tables ? double(file->tables->count()) : 0.0},
                                {QStringLiteral("contextReports"), double(m_contextReports)}});
    }

    // The names the program goes by on the desktop.
    Q_SCRIPTABLE QString application()
    {
        return json(QJsonObject{{QStringLiteral("desktopFileName"), QGuiApplication::desktopFileName()},
                                {QStringLiteral("applicationName"), QCoreApplication::applicationName()}});
    }

    // The mouse button releases the program's windows have received: a click reaches the
    // program once the window manager has let it through, and keys sent after it may come
    // first.
    Q_SCRIPTABLE int buttonReleases() { return m_buttonReleases; }

    Q_SCRIPTABLE QString focusWidget()
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return json(QJsonObject{});
        QStringList path;
        for (QWidget *w = focus; w; w = w->parentWidget())
            path.prepend(w->objectName().isEmpty() ? className(w) : w->objectName());
        // The text it holds, where it has one (a line edit), so that a test can see what its typing
        // left there before it goes on.
        // Whether its window is the active one, which the keys typed reach (a dialog just shown
        // holds its focus widget before the window manager has given it the keyboard), and
        // whether a pop-up (a completion list) takes the keys meanwhile.
        return json(QJsonObject{{QStringLiteral("className"), className(focus)},
                                {QStringLiteral("objectName"), focus->objectName()},
                                {QStringLiteral("path"), path.join(QLatin1Char('/'))},
                                {QStringLiteral("text"), focus->property("text").toString()},
                                {QStringLiteral("windowActive"), focus->window()->isActiveWindow()},
                                {QStringLiteral("popupShown"), QApplication::activePopupWidget() != nullptr}});
    }

private:
    int m_buttonReleases = 0;
    NotificationObserver m_bus;
    int m_contextReports = 0; // "ContextFileChanged" heard
    // The analysis held, while it is still the clip's (a new analysis of the clip replaces it).
    QBAnalyzer *heldAnalyzer() const
    {
        const std::shared_ptr<QBClip> clip = m_heldClip.lock();
        return clip && m_held && clip->objectAnalyzer() == m_held && !clip->isFinished ? m_held : nullptr;
    }
    void holdWhenMade()
    {
        if (heldAnalyzer())
            return;
        ClipViewerPane *pane = mainPane();
        const std::shared_ptr<QBClip> clip = pane ? pane->clip() : nullptr;
        QBAnalyzer *analyzer = clip ? clip->objectAnalyzer() : nullptr;
        if (!analyzer || clip->isFinished || clip->clipObjects.size() < m_holdAt)
            return;
        analyzer->Suspend();
        m_heldClip = clip;
        m_held = analyzer;
        m_holdWatch->stop();
    }

    // Holds the read under way, once (a later one is held anew).
    void holdOpening()
    {
        const quint64 open = QBClipOpening::underWay();
        if (open == 0 || open == m_heldOpen)
            return;
        if (toolkit::Thread *reading = QBClipOpening::readingThread()) {
            reading->Suspend();
            m_heldOpen = open;
        }
    }

    QTimer *m_holdWatch;             // child; runs while an analysis is to be held
    QTimer *m_openWatch;             // child; runs while clip reads are to be held
    quint64 m_heldOpen = 0;          // the number of the open held
    int m_holdAt = 0;                // the objects made at which it is held
    std::weak_ptr<QBClip> m_heldClip; // the clip whose analysis is held
    QBAnalyzer *m_held = nullptr;    // its analyzer (owned by the clip); compared, used only while the clip has it
};

} // namespace

void install()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto *probe = new Probe(qApp);
    bus.registerObject(QStringLiteral("/TestProbe"), probe, QDBusConnection::ExportScriptableSlots);
    bus.registerService(QStringLiteral("org.orvenna.Quillbox6.TestProbe"));
}

} // namespace e2eprobe

#include "TestProbe.moc"
