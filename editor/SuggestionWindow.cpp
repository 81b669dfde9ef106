#include "SuggestionWindow.h"

#include "Message.h"
#include "MessageCenter.h"
#include "toolkit/Listbox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// The list of the window: its events go to the window's handlers.
class OptionList : public toolkit::Listbox {
public:
    explicit OptionList(SuggestionWindow *window) : toolkit::Listbox(window), m_window(window) {}

protected:
    bool Event_KeyDown(const QString &key) override { return m_window->optionList_KeyDown(key); }
    bool Event_CellClick(int row, int column, int x, int y) override
    {
        return m_window->optionList_CellClick(row, column, x, y);
    }
    void Event_LostFocus() override { m_window->optionList_LostFocus(); }

private:
    SuggestionWindow *m_window; // the window owns the list
};

int mainScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 768;
}

} // namespace

SuggestionWindow::SuggestionWindow(QWidget *parent)
    : toolkit::Window(120, 300, Frame::PlainBox, parent)
{
    // Floating above the document windows, without frame or title bar; it goes when it closes.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setTitle(QString());
    setResizeable(true); // without a frame it cannot be resized by hand; fixed sizes would pin the first height
    setMinSize(64, 0); // a one-row list keeps its 18 pixels
    setMaxSize(32000, 32000);

    auto *list = new OptionList(this);
    m_list = list;
    m_list->setBounds(0, 0, 120, 300);
    m_list->setLocks(true, true, true, true);
    m_list->setColumnCount(1);
    m_list->setHasHeading(false);
    m_list->setColumnsResizable(false);
    m_list->setDefaultRowHeight(RowHeight);
    m_list->setScrollBarHorizontal(false);
    m_list->setScrollBarVertical(true);
    m_list->setFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont));

    m_timer.setSingleShot(true);
    m_timer.setInterval(CloseDelayMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { close(); });
}

SuggestionWindow::~SuggestionWindow()
{
    // The list goes here, while the window is whole: Qt would delete it after this window's
    // members, and the list's loss of the focus would then report and start the closing timer
    // of a half-destroyed window, whose next tick crashed.
    cancel(false);
    m_timer.stop();
    delete m_list;
    m_list = nullptr;
}

void SuggestionWindow::send(int kind, const QVariant &argument)
{
    Message message(this, this);
    message.AddInfo(1, kind);
    if (argument.isValid())
        message.AddInfo(2, argument);
    MessageCenter::sendMessage(message);
}

AutocompleteOptionsPtr SuggestionWindow::requestOptions()
{
    Message message(this, this);
    message.AddInfo(1, 2);
    MessageCenter::sendMessage(message);
    const QVariant answer = message.Info(3);
    return answer.canConvert<AutocompleteOptionsPtr>() ? answer.value<AutocompleteOptionsPtr>() : nullptr;
}

void SuggestionWindow::show(int x, int y)
{
    const AutocompleteOptionsPtr options = requestOptions();
    if (!options)
        return;
    loadSuggestions(options->Options);
    setLeft(x);
    setTop(y);
    // Only the main screen is consulted, and only its bottom edge.
    const int screenHeight = mainScreenHeight();
    if (screenHeight < Top() + Height())
        setTop(screenHeight - Height());
    QWidget::show();
    activateWindow();
    m_list->setFocus();
}

void SuggestionWindow::loadSuggestions(const QStringList &options)
{
    m_list->DeleteAllRows();
    const QFontMetrics metrics(QApplication::font());
    for (const QString &option : options) {
        m_list->AddRow(option);
        const int width = int(metrics.horizontalAdvance(option));
        if (Width() < width)
            setWidth(width + 10);
    }
    if (m_list->ListCount() > 0)
        m_list->setListIndex(0);
    const double rows = double(m_list->ListCount()) * RowHeight + 4;
    setHeight(int(std::min(rows, double(mainScreenHeight()) / 2)));
}

bool SuggestionWindow::optionList_KeyDown(const QString &key)
{
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    switch (code) {
    case 27:
    case 8:
    case 127:
        cancel(true);
        return true;
    case 9:
    case 13:
    case 3:
    case 32:
        submit(QString());
        return true;
    case 28:
    case 29:
    case 30:
    case 31:
        return false; // the list moves its selection
    default:
        break;
    }
    // Any other key is typed into the field, which answers with the options for the new word.
    send(3, key);
    const AutocompleteOptionsPtr options = requestOptions();
    if (!options) {
        cancel(true);
        return true;
    }
    loadSuggestions(options->Options);
    if (m_list->ListCount() == 0)
        cancel(true);
    return true;
}

bool SuggestionWindow::optionList_CellClick(int row, int column, int, int)
{
    submit(m_list->Cell(row, column));
    return false;
}

void SuggestionWindow::optionList_LostFocus()
{
    cancel(false);
}

void SuggestionWindow::cancel(bool byUser)
{
    if (m_optionSubmitted)
        return;
    m_optionSubmitted = true;
    send(1, byUser);
    StartTimer();
}

void SuggestionWindow::submit(const QString &option)
{
    if (m_optionSubmitted)
        return;
    m_optionSubmitted = true;
    QString chosen = option;
    if (chosen.isEmpty()) {
        const int row = m_list->ListIndex();
        chosen = row >= 0 ? m_list->Cell(row, 0) : QString();
    }
    send(4, chosen);
    StartTimer();
}
