// Shared helpers of the clipboard tests: the in-memory pasteboard, a FileMaker side that answers
// from its fields, a recorder of log entries, waiting for threads, and small fixtures.
#pragma once

#include "../platform/XclipProcess.h"
#include "app/Debugger.h"
#include "clipboard/FileMakerLink.h"
#include "app/QBApplication.h"
#include "common/TestSupport.h"
#include "platform/PasteboardDouble.h"
#include "toolkit/Thread.h"

#include <QColor>
#include <QRectF>
#include <QStringList>
#include <memory>

namespace cliptest {

using platform::PasteboardContents;
using platform::PasteboardDouble;

// A FileMaker side that answers from its fields and records what it was asked.
class FileMakerLinkDouble : public FileMakerLink {
public:
    QString fileName;          // the context file's name
    bool hasAutomator = true;  // false: autoPaste finds no automator
    int focusCaches = 0;
    QStringList autoPasted;    // the types pasted, in order

    QString contextFileName() override { return fileName; }
    void cacheFocusedApplicationElement() override { ++focusCaches; }
    bool autoPaste(const QString &type) override
    {
        if (!hasAutomator)
            return false;
        autoPasted.append(type);
        return true;
    }
};

// Installs a FileMakerLinkDouble for its lifetime.
struct FileMakerGuard {
    std::shared_ptr<FileMakerLinkDouble> link = std::make_shared<FileMakerLinkDouble>();
    std::shared_ptr<FileMakerLink> previous = FileMakerLink::install(link);
    ~FileMakerGuard() { FileMakerLink::install(previous); }
    FileMakerLinkDouble *operator->() const { return link.get(); }
};

// Records what Debugger::SUPERLOG writes to the system log for its lifetime.
struct LogRecorder {
    QStringList entries;
    Debugger::SystemLogWriter previous =
        Debugger::setSystemLogWriter([this](int, const QString &text) { entries.append(text); });
    ~LogRecorder() { Debugger::setSystemLogWriter(previous); }
    [[nodiscard]] bool contains(const QString &part) const
    {
        for (const QString &entry : entries) {
            if (entry.contains(part))
                return true;
        }
        return false;
    }
};

// An application object whose record-done handler records the reports, for its lifetime (the
// handler stays set: it does not clear itself as the status-bar menu's does).
struct RecordDoneRecorder {
    QList<std::pair<bool, QString>> reports;
    QBApplication app;
    RecordDoneRecorder()
    {
        app.registerApplication();
        app.copyToQuillboxDoneHandler = [this](bool ok, const QString &type) { reports.append({ok, type}); };
    }
};

// Lets the event loop run until the thread has ended; false when it has not after the deadline.
inline bool runToEnd(const toolkit::Thread &thread, int deadlineMs = 5000)
{
    return x11test::spinUntil([&thread] { return !thread.isRunning(); }, deadlineMs);
}

// Contents with one raw item.
inline PasteboardContents contentsOf(const QString &type, const QByteArray &data)
{
    PasteboardContents contents;
    contents.addData(type, data);
    return contents;
}

// A one-page PDF of the size in points, filled with a colour.
inline QByteArray makePdf(const QSizeF &points, const QColor &fill = Qt::red)
{
    return qbtest::makePdf(points, QRectF(QPointF(0, 0), points), fill);
}

// A one-page PDF written by hand, with the page box given as PDF text ("0 0 30.6 20.2"), so
// boxes of fractional points can be had.
inline QByteArray makeRawPdf(const QByteArray &mediaBox)
{
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

inline const QByteArray kScriptStepsXml =
    "<fmxmlsnippet type=\"FMObjectList\"><Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>hello</Text></Step></fmxmlsnippet>";
inline const QByteArray kFieldsXml =
    "<fmxmlsnippet type=\"FMObjectList\"><Field id=\"1\" dataType=\"Text\" fieldType=\"Normal\" name=\"Name\"></Field></fmxmlsnippet>";

} // namespace cliptest
