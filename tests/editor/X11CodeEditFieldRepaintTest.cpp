// What the X server shows after a typed key: the field repaints only the rows that changed (and
// moves the pixels of the rows below when the key adds or removes lines), and the screen must
// then be what a whole repaint draws, text, visual indentation, line numbers, fold markers and
// changed-line marks alike, after the key, its undo and the key again. Skipped off the xcb
// platform.
#include "FieldTestSupport.h"
#include "HighlightTestSupport.h"
#include "common/ScreenPixels.h"
#include "toolkit/Graphics.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTest>

using namespace fieldtest;

namespace {

// The paint areas the field got since the last clear.
class PaintAreas : public QObject {
public:
    explicit PaintAreas(QWidget &widget) : m_widget(widget) { widget.installEventFilter(this); }
    ~PaintAreas() override { m_widget.removeEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QWidget &m_widget;
};

// Nested fields with comments, enough to fill the view and more.
QString clipLines()
{
    QString text = QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    for (int i = 1; i <= 12; ++i) {
        text += QStringLiteral("\r<Field id=\"%1\" name=\"field %1\">\r<Comment>Note %1</Comment>\r"
                               "<AutoEnter allowEditing=\"False\">\r<Calculation><![CDATA[Get ( UUID ) & %1]]></Calculation>\r"
                               "</AutoEnter>\r</Field>")
                    .arg(i);
    }
    return text + QStringLiteral("\r</fmxmlsnippet>");
}

class X11CodeEditFieldRepaint : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs on the X server";
        // Undo groups are numbered from the clock, process-wide: this test's clock starts past
        // the groups of the tests that ran before, so its keys do not join their last group.
        ticks = CodeEditField::newUndoEventID() + 1000;
        field->setSyntaxDefinition(hltest::loadXmlDefinition());
        field->setIndentVisually(true);
        field->setKeepEntireTextIndented(true);
        field->setEnableLineFoldings(true);
        field->setDisplayLineNumbers(true);
        field->setDisplayDirtyLines(true);
        field->setDirtyLinesColor(0xFF6060);
        field->setGutterBackgroundColor(0xEEEEEE);
        field->setGutterSeparationLineColor(0xBBBBBB);
        field->setLineNumbersColor(0x606060);
        field->setCaretColor(0x000000);
        // The caret's line highlighted by the host, as the XML view does.
        field->events.UseBackgroundColorForLine = [this](LineIndex line, QRgb &colour) {
            if (line == field->CaretLine())
                colour = 0xFFF4C0;
            return true;
        };
        field->events.PaintBelowLine = [this](LineIndex line, toolkit::Graphics &g, int x, int y, int w, int h) {
            if (line != field->CaretLine())
                return;
            g.setForeColor(QColor(0xC0, 0xA0, 0x40));
            g.DrawLine(x, y + h - 1, x + w, y + h - 1);
            g.DrawLine(x, y, x + w, y);
        };
        field->setText(clipLines());
        field->resize(640, 420);
        field->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(field.get()));
        ASSERT_TRUE(settled());
    }

    // The highlighter and the repaints are done.
    bool settled()
    {
        if (!highlightingDone())
            return false;
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
        return qbtest::spinUntil([this] { return !field->HighLighterTaskBusy() && !field->RedrawRequested(); });
    }

    // The screen after the field's own repaints equals a whole repaint of the same state. The
    // caret shows on every second pass, so it is compared with two whole passes in a row.
    void expectScreenAsAWholePaint(const char *step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(settled());
        const QImage shown = qbtest::screenImage(*field);
        ASSERT_FALSE(shown.isNull());
        QImage whole[2];
        for (QImage &pass : whole) {
            field->repaint();
            pass = qbtest::screenImage(*field);
        }
        if (shown == whole[0] || shown == whole[1])
            return;
        // Name the first row that differs from the nearer pass.
        const QImage &other = whole[0];
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != other.pixel(x, y) && shown.pixel(x, y) != whole[1].pixel(x, y)) {
                    ADD_FAILURE() << "the screen differs from a whole repaint at " << x << "," << y << " (row "
                                  << y / field->TextHeight() << ")";
                    return;
                }
            }
        }
        ADD_FAILURE() << "the screen mixes the caret of two passes";
    }

    void key(Qt::Key k)
    {
        const QString text = k == Qt::Key_Return      ? QStringLiteral("\r")
                             : k == Qt::Key_Backspace ? QString(QChar(8))
                             : k == Qt::Key_QuoteDbl  ? QStringLiteral("\"")
                                                      : QStringLiteral("x");
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field.get(), &press);
    }
};

struct Edit {
    const char *name;
    LineIndex line;   // where the caret goes
    int column;       // -1: the line's end
    Qt::Key key;
    bool byRows;      // repainted without a pass over the whole view
};

} // namespace

TEST_F(X11CodeEditFieldRepaint, AfterReturnBackspaceAndUndoTheScreenIsAWholePaint)
{
    const Edit edits[] = {
        {"Return inside a tag", 3, 5, Qt::Key_Return, true},
        {"Return after a block opener", 1, -1, Qt::Key_Return, true},
        {"Backspace joining a line to the one above", 9, 0, Qt::Key_Backspace, true},
        {"Return at the first line on screen", 0, 3, Qt::Key_Return, true},
        {"Return on the last line on screen", 25, 2, Qt::Key_Return, true},
        {"Backspace joining a block closer", 6, 0, Qt::Key_Backspace, true},
        {"A character typed in a tag", 4, 3, Qt::Key_X, true},
        {"A quote that recolours the rest of its line", 2, 8, Qt::Key_QuoteDbl, true},
    };
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "with the focus and its caret" : "without the focus");
        if (focused)
            field->Event_GotFocus();
        // A typed character first, so that an undo of the edits leaves the text changed (an
        // undo to the clean point clears every changed-line mark, a whole repaint).
        field->Insert(field->LineOffset(20), QStringLiteral(" "));
        ASSERT_TRUE(settled());
        for (const Edit &e : edits) {
            SCOPED_TRACE(e.name);
            const TextPos start = field->LineOffset(e.line);
            const TextPos column = e.column < 0 ? TextPos(field->GetLine(e.line).size()) : e.column;
            ticks += 1000; // each key its own undo step
            field->changeSelection(start + column, 0, false);
            ASSERT_TRUE(settled());
            const QString before = field->Text();
            const LineIndex lines = field->LineCount();
            {
                PaintAreas areas(*field);
                key(e.key);
                ASSERT_TRUE(settled());
                if (e.key == Qt::Key_Return || e.key == Qt::Key_Backspace) {
                    EXPECT_NE(field->LineCount(), lines);
                }
                if (e.byRows) {
                    EXPECT_FALSE(areas.painted.boundingRect().contains(field->rect()) && areas.painted.rectCount() == 1)
                        << "repainted as a whole";
                }
            }
            expectScreenAsAWholePaint("after the key");
            ticks += 1000;
            field->Undo();
            EXPECT_EQ(field->Text(), before);
            expectScreenAsAWholePaint("after the undo");
            ticks += 1000;
            key(e.key); // again, kept for the next edit
            expectScreenAsAWholePaint("after the key again");
        }
    }
}
