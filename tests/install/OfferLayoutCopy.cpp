// A copy of layout objects as FileMaker makes it, for the test of the installed program: the
// objects' XML under "XML2" and beside it a picture of them as a one-page PDF (a red page of
// 200 x 100 points), on the X11 clipboard. It says "offered" once the clipboard is its own, and
// ends when another program takes the clipboard or it is ended.
//
//   quillbox_offer_layout_copy <layout-objects.xml>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>

#include <cstdio>

namespace {

QByteArray redPage()
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, 200, 100), Qt::red);
    painter.end();
    return pdf.data();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <layout-objects.xml>\n", argv[0]);
        return 2;
    }
    QFile xml(QString::fromLocal8Bit(argv[1]));
    if (!xml.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    auto *copy = new QMimeData;
    copy->setData(QStringLiteral("XML2"), xml.readAll());
    copy->setData(QStringLiteral("application/pdf"), redPage());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(copy);
    if (!clipboard->ownsClipboard()) {
        std::fprintf(stderr, "the clipboard could not be taken\n");
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    std::printf("offered\n");
    std::fflush(stdout);
    return app.exec();
}
