// Helpers of the editor field's tests: a field set up as a host sets it up (opened, sized, the
// repaint suppression of the constructor lowered, a fixed-pitch font the tests install), a beep
// counter, a clock the tests step, and a log of the field's events.
#pragma once

#include "common/TestSupport.h"
#include "editor/CodeEditField.h"
#include "editor/LineManager.h"
#include "editor/MessageCenter.h"
#include "editor/UndoManager.h"
#include "toolkit/Beep.h"
#include "toolkit/Ticks.h"
#include "toolkit/Timer.h"

#include <QFontMetricsF>
#include <QTest>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace fieldtest {

// The field's font in the tests: DejaVu Sans Mono (fonts-dejavu-core, which ./test installs).
inline const QString FontName = QStringLiteral("DejaVu Sans Mono");
constexpr int FontSize = 12;

inline QFontMetricsF fontMetrics(bool bold = false)
{
    QFont font(FontName);
    font.setPixelSize(FontSize);
    font.setBold(bold);
    return QFontMetricsF(font);
}

// "a\rb" style texts are easier to read with "|" for a line end: "a|b" -> "a\rb".
inline QString crLines(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('|'), QLatin1Char('\r'));
}

// A field whose protected parts the tests reach (the edit paths, indentation, the request marks).
class OpenField : public CodeEditField {
public:
    using CodeEditField::blockBeginPosX;
    using CodeEditField::blockBeginPosY;
    using CodeEditField::CurrentEventID;
    using CodeEditField::MatchingBlockHighlight;
    using CodeEditField::Event_GotFocus;
    using CodeEditField::drawContents;
    using CodeEditField::fullRefresh;
    using CodeEditField::HandleTextChanged;
    using CodeEditField::internalReplace;
    using CodeEditField::invalidLines;
    using CodeEditField::lastLongestLinePixels;
    using CodeEditField::LineNumOffset;
    using CodeEditField::private_indentline;
    using CodeEditField::private_remove;
    using CodeEditField::private_replace;
    using CodeEditField::tmpPicture;
    // -- what the painting tests set
    using CodeEditField::AutocompleteSuggestionInsertionX;
    using CodeEditField::trailingSuggestion;

    // Whether the caret blinker runs.
    [[nodiscard]] bool blinking() const
    {
        for (const toolkit::Timer *t : findChildren<toolkit::Timer *>()) {
            if (t->period() == 500)
                return t->isActive();
        }
        return false;
    }
};

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageCenter::resetForTesting();
        m_previousBeep = toolkit::setBeepHandler([this] { ++beeps; });
        m_previousTicks = toolkit::setTickSource([this] { return ticks; });
        field = makeField();
        // QTest's key clicks with a modifier end on the modifier's release, which still carries
        // it: the application's modifier state then stays held into the next test, where the
        // field reads it live (an Option-Delete deletes a word). A release without modifiers
        // ends it.
        QTest::keyRelease(field.get(), Qt::Key_Shift);
    }
    void TearDown() override
    {
        field.reset();
        MessageCenter::resetForTesting();
        toolkit::setTickSource(m_previousTicks);
        toolkit::setBeepHandler(m_previousBeep);
    }

    // A field opened with the tests' font, 400 x 300 points; its opening lets repaint requests through.
    std::unique_ptr<OpenField> makeField()
    {
        auto f = std::make_unique<OpenField>();
        f->resize(400, 300);
        f->events.Open = [raw = f.get()] {
            raw->setTextFont(FontName);
            raw->setTextSize(FontSize);
            raw->setBackColor(0xFFFFFF);
            raw->setTextColor(0x000000);
        };
        f->raiseOpen();
        return f;
    }

    // Records the field's text and selection events in the log, one line each.
    void recordEvents()
    {
        field->events.TextChanged = [this] { log << QStringLiteral("TextChanged"); };
        field->events.TextRemoved = [this](TextPos offset, const QString &text) {
            log << QStringLiteral("TextRemoved %1 '%2'").arg(offset).arg(text);
        };
        field->events.TextInserted = [this](TextPos offset, const QString &text) {
            log << QStringLiteral("TextInserted %1 '%2'").arg(offset).arg(text);
        };
        field->events.SelChanged = [this](LineIndex line, TextPos column, TextPos length) {
            log << QStringLiteral("SelChanged %1:%2 (%3)").arg(line).arg(column).arg(length);
        };
    }

    // Runs the event loop until the highlighter has coloured every changed line.
    bool highlightingDone()
    {
        return qbtest::spinUntil([this] { return !field->HighLighterTaskBusy(); });
    }

    std::unique_ptr<OpenField> field;
    int beeps = 0;
    qint64 ticks = 1000;
    QStringList log;

private:
    std::function<void()> m_previousBeep;
    std::function<qint64()> m_previousTicks;
};

} // namespace fieldtest
