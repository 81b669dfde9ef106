/*
 * Carries what all FileMaker windows share, from the report that describes them to their closing.
 * SetWindowProperties stores the report, SetWindowFunction derives wFunction from it, and that
 * name then decides what CheckWindowTasks, GetFileName and Close do. Document windows are
 * recognised by FMDocWindow() and are held in their file's FMDocWindows. Of the others,
 * CheckWindowTasks enters only Manage Database in a file's FMWindows, and it ties the graph's
 * scroll timer to that window's lifetime.
 */
#include "filemaker/FileMakerWindow.h"

#include "app/QBNotification.h"
#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerAutomatorInterface.h"
#include "filemaker/FileMakerDocWindow.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/ReportEntries.h"
#include "filemaker/VEX.h"
#include "strings/QBXLAT.h"
#include "toolkit/Text.h"

#include <QUuid>

using ReportEntries::has;
using ReportEntries::text;

namespace {

const QString kManageDatabase = QStringLiteral("IDD_DEFINE_DATABASE");
const QString kManageCustomFunctions = QStringLiteral("IDD_DEFINE_FUNCTIONS");

} // namespace

// Id128 gives 32 hexadecimal digits without braces or hyphens. The identifier is made here and
// does not depend on FileMaker's window number.
FileMakerWindow::FileMakerWindow()
    : internalID(QUuid::createUuid().toString(QUuid::Id128))
{
}

FileMakerWindow::~FileMakerWindow() = default;

void FileMakerWindow::SetWindowProperties(const toolkit::DictionaryPtr &report)
{
    windowID = ReportEntries::integer(report, QStringLiteral("windowID"));
    // A report without a window number describes the whole window; one with a number updates
    // what it names.
    const bool full = windowID == 0;
    // For example, a report with window number 42 and only "windowTitle" changes the title and
    // keeps nibName, while the same report without a number also clears nibName, class and
    // command.
    const auto apply = [&](const QString &key, QString &property) {
        if (has(report, key))
            property = text(report, key);
        else if (full)
            property.clear();
    };
    apply(QStringLiteral("nibName"), nibName);
    apply(QStringLiteral("class"), wClass);
    apply(QStringLiteral("command"), command);
    apply(QStringLiteral("windowTitle"), title);
    // -1 stands for no tab, since 0 can be a reported index.
    if (has(report, QStringLiteral("tabIndex")))
        tabIndex = ReportEntries::integer(report, QStringLiteral("tabIndex"));
    else if (full)
        tabIndex = -1;
    for (const char *name : {"x", "y", "w", "h"}) {
        const QString key = QLatin1String(name);
        if (has(report, key))
            bounds.insert(key, ReportEntries::number(report, key)); // "." is the point in every locale
        else if (full)
            bounds.insert(key, 0.0);
    }
}

void FileMakerWindow::SetWindowFunction()
{
    wFunction.clear();
    // The nib name wins over the class, and the class over the title. Only the last case depends
    // on QBXLAT's identification, from which ".xib" is cut: "EditScripts.xib" would become
    // "EditScripts", the form GetFileName compares with.
    if (!nibName.isEmpty())
        wFunction = nibName;
    else if (toolkit::sameText(wClass, QStringLiteral("FMDocWindowCocoa")))
        wFunction = QStringLiteral("DocWindow");
    else
        wFunction = QBXLAT::vexGetWindowIdentification(title, wClass).remove(QLatin1String(".xib"));
    // Posted on each call, also when the function is empty or the same as before.
    QBNotification::postNotification(QBNotification::kFileMakerwFunctionSet, QString(), wFunction);
}

void FileMakerWindow::SetTtitle(const toolkit::DictionaryPtr &report)
{
    ++debugTitleChanges;
    title = text(report, QStringLiteral("WindowTitle"));
    // The name follows the title, so that FileMakerFile::FindWindowGivenName finds a document
    // window by its new title.
    windowName = title;
}

void FileMakerWindow::SetDocWindowProperties(const toolkit::DictionaryPtr &report)
{
    // A window attached to a document window hands the layout details on to it. The comparison
    // with this keeps a window from forwarding to itself.
    if (const std::shared_ptr<FileMakerDocWindow> docWindow = FMDocWindow(); docWindow && docWindow.get() != this)
        docWindow->SetDocWindowProperties(report);
}

void FileMakerWindow::SetToFMDocWindow(const std::shared_ptr<FileMakerDocWindow> &docWindow)
{
    m_docWindow = docWindow;
}

void FileMakerWindow::becameFrontMost()
{
    const std::shared_ptr<FileMakerFile> holder = file();
    // A window without a file, or one whose FileMaker is in the background, changes no context and
    // posts nothing.
    const std::shared_ptr<FileMakerApp> app = holder ? holder->fmApp() : nullptr;
    if (!app || !app->isFrontProcess())
        return;
    // The context is switched before the notification below, so its observers already see the new
    // context window.
    if (const std::shared_ptr<FileMakerDocWindow> docWindow = FMDocWindow())
        docWindow->becameContext();
    QBNotification::postNotification(QBNotification::kFileMakerWindowBecameFrontmost, QString(), wFunction);
}

void FileMakerWindow::CheckWindowTasks()
{
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    if (toolkit::sameText(wFunction, kManageDatabase)) {
        if (current && current->contextFile) {
            // Manage Database is assigned to the file in context at this moment; the file name in
            // its title is not consulted.
            const std::shared_ptr<FileMakerFile> context = current->contextFile;
            setFile(context);
            context->FMWindows.insert(windowID, shared_from_this());
            const std::shared_ptr<FileMakerApp> owner = context->fmApp();
            // Only a stopped timer is switched on, so a timer already running for one file is not
            // taken over by another.
            if (current->axObserved && owner && owner->FRGScrollBarTimer
                && owner->FRGScrollBarTimer->mode() == toolkit::Timer::Mode::Off)
                context->FRG_TimerToggle(true);
        } else {
            // Without a file, Close later leaves the window maps and the scroll timer alone.
            setFile(nullptr);
        }
    } else if (toolkit::sameText(wFunction, kManageCustomFunctions)) {
        if (current && current->automator)
            current->automator->UpdateCustomFunctionsFromFileMaker();
    } else if (!FMDocWindow()) {
        // A document window always keeps its file.
        setFile(nullptr);
    }
    // Comes after the branches above, so observers find the window's file already settled. A
    // window without a function opens unannounced.
    if (!wFunction.isEmpty())
        QBNotification::postNotification(QBNotification::kFileMakerWindowOpened, QString(), wFunction);
}

void FileMakerWindow::Close()
{
    const std::shared_ptr<FileMakerWindow> self = shared_from_this(); // the maps may hold the last reference
    const std::shared_ptr<FileMakerFile> holder = file();
    if (const std::shared_ptr<FileMakerDocWindow> docWindow = FMDocWindow()) {
        if (holder) {
            // A newer window may have been entered under the same number; it stays in the map when
            // the older one closes.
            if (holder->FMDocWindows.value(windowID) == docWindow)
                holder->FMDocWindows.remove(windowID);
            // A closed window is no longer its file's context nor its FileMaker's front
            // document window: readers would act on a window that is gone.
            if (holder->contextDocWindow == docWindow)
                holder->contextDocWindow.reset();
            if (const std::shared_ptr<FileMakerApp> app = holder->fmApp(); app && app->frontMostDocWindow == docWindow)
                app->frontMostDocWindow.reset();
            // The last document window takes its file with it. The context was cleared above, so
            // the closed file does not keep a reference to this window there.
            if (holder->FMDocWindows.isEmpty())
                holder->close();
            else
                VEX::vexRequestApplicationEvaluations(holder); // which window is the context now
        }
    } else {
        if (holder && holder->FMWindows.contains(windowID))
            holder->FMWindows.remove(windowID);
        // Stops the sampling that CheckWindowTasks started. The file keeps the position, and the
        // next opening writes it back into the graph.
        if (holder && toolkit::sameText(wFunction, kManageDatabase))
            holder->FRG_TimerToggle(false);
    }
    // Posted for each closed window, with or without a file, once the maps no longer lead to it.
    QBNotification::postNotification(QBNotification::kFileMakerWindowClosed, QString(), wFunction);
}

// wFunction selects how the title is read; a window with any other function gives the empty text.
QString FileMakerWindow::GetFileName() const
{
    if (toolkit::sameText(wFunction, kManageDatabase) || toolkit::sameText(wFunction, kManageCustomFunctions))
        return ExtractFileNameFromTitle(QStringLiteral("quotedFileName"));
    if (toolkit::sameText(wFunction, QStringLiteral("ManageScripts")) || toolkit::sameText(wFunction, QStringLiteral("EditScripts"))
        || toolkit::sameText(wFunction, QStringLiteral("IDD_SET_LAYOUT_ORDER")))
        return ExtractFileNameFromTitle(QStringLiteral("parenthesizedFileName"));
    return {};
}

QString FileMakerWindow::ExtractFileNameFromTitle(const QString &rule) const
{
    if (toolkit::sameText(rule, QStringLiteral("quotedFileName"))) {
        // Manage Database for “Invoices”
        QString s = title;
        // The opening quote becomes the separator and the closing one goes, so the example splits
        // into "Manage Database for " and "Invoices", and the last piece is the name. A title
        // without an opening quote comes back whole, less any closing quote and asterisks.
        s.replace(QChar(0x201C), u'\r').remove(QChar(0x201D)).remove(u'*');
        const QStringList pieces = s.split(u'\r');
        return pieces.isEmpty() ? QString() : pieces.last();
    }
    if (toolkit::sameText(rule, QStringLiteral("parenthesizedFileName"))) {
        // Manage Scripts (Invoices), and (Invoices (Copy)) where FileMaker names a copy
        QString s = title;
        // "Manage Scripts (Invoices)" splits into "Manage Scripts" and "Invoices", and the last
        // piece is returned. "Manage Scripts (Invoices (Copy))" gives a third piece, "Copy".
        s.replace(QStringLiteral(" ("), QStringLiteral("\r")).remove(u')').remove(u'*');
        const QStringList pieces = s.split(u'\r');
        if (pieces.isEmpty())
            return {};
        // Tested on title, because s has lost its closing parentheses. The piece before the last
        // is taken, here "Invoices"; a title that ends in "))" but never has " (" is a single
        // piece and gives the empty text.
        if (title.endsWith(QLatin1String("))")))
            return pieces.size() >= 2 ? pieces.at(pieces.size() - 2) : QString();
        return pieces.last();
    }
    // An unknown rule gives the empty text.
    return {};
}
