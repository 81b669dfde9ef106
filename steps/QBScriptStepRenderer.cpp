/*
 * Turns one script step into a line of text, an error flag and a preview of coloured runs. A
 * render is a short-lived object: run() builds it from the step, dispatchAnalyse() calls the
 * method chosen by step id, and the results go back to the step at the end, even after a failure.
 * The helpers in between read options from the step's child elements and then write the line, with
 * addRun() keeping text and preview in step. Reading comes before beginLine() or beginNameOnly(),
 * because those start the new line that replaces the step's earlier one.
 */
#include "steps/QBScriptStepRenderer.h"

#include "clips/QBScriptStepsObject.h"
#include "steps/render/StepOptionText.h"
#include "strings/DBEngineDictionary.h"
#include "strings/ScriptStepRowsDictionary.h"
#include "toolkit/Thread.h"

#include <utility>

using toolkit::XmlNode;
using toolkit::XmlNodeType;

// The error flag starts from the step's present value and setContainsError() only raises it, so an
// error already noted on the step survives the render.
QBScriptStepRenderer::QBScriptStepRenderer(QBScriptStepsObject &step, bool recordPreview)
    : QBStepPreviewBuilder(step.level, step.Enabled(), recordPreview),
      node(step.node),
      m_stepId(step.storedStepId()),
      m_nameAttribute(step.storedName()),
      m_containsError(step.containsError)
{
}

void QBScriptStepRenderer::install()
{
    // The step objects get the text-only render; runs are recorded later by redrawPreview(), when
    // a picture is asked for.
    QBScriptStepsObject::setRenderer([](QBScriptStepsObject &step) { renderText(step); });
}

std::shared_ptr<const QBStepPreview> QBScriptStepRenderer::render(QBScriptStepsObject &step)
{
    return run(step, true);
}

void QBScriptStepRenderer::renderText(QBScriptStepsObject &step)
{
    (void)run(step, false);
}

// Repeats the render with recording on and uses only its runs. The recorder's text and error flag
// are dropped with it, so drawing changes neither on the step.
QImage QBScriptStepRenderer::redrawPreview(QBScriptStepsObject &step)
{
    // Called by the step itself, which outlives the call.
    QBScriptStepRenderer recorder(step, true);
    try {
        recorder.dispatchAnalyse();
    } catch (const toolkit::ThreadKilled &) {
        // Must be caught ahead of the catch-all, which would otherwise swallow the kill and let
        // the thread carry on.
        throw;
    } catch (...) {
        // The picture shows the line as far as the render got, as the text does.
    }
    const std::shared_ptr<const QBStepPreview> preview = recorder.preview();
    // Without a started line, as for a step with no node, the result is a null image.
    return preview ? preview->draw() : QImage();
}

std::shared_ptr<const QBStepPreview> QBScriptStepRenderer::run(QBScriptStepsObject &step, bool recordPreview)
{
    QBScriptStepRenderer renderer(step, recordPreview);
    // The step gets what the render produced, also when it failed part way (and also when
    // its thread is being killed, which must go on unwinding).
    const auto handOver = [&]() -> std::shared_ptr<const QBStepPreview> {
        // Tests the flag and not the text, so a line deliberately set to empty still replaces the
        // old one.
        if (renderer.m_textAssigned) {
            // Taken out of the render, so the step's text is the one holder of its block.
            QString text = toolkit::xmlSafeText(std::exchange(renderer.m_text, QString()));
            step.clipInfo = keptText(std::move(text));
        }
        step.containsError = renderer.m_containsError;
        // No line was started, so the step's earlier preview stays in place.
        if (!renderer.hasPreview())
            return nullptr;
        // A text-only render still counts as started but holds no runs; handing over its preview
        // would give an empty picture, so the step gets the redraw function.
        if (!recordPreview) {
            step.setRenderedPreview(&QBScriptStepRenderer::redrawPreview);
            return nullptr;
        }
        std::shared_ptr<const QBStepPreview> preview = renderer.preview();
        // The lambda shares ownership of the preview, which therefore outlives this renderer.
        step.setRenderedPreview([preview] { return preview->draw(); });
        return preview;
    };
    try {
        renderer.dispatchAnalyse();
    } catch (const toolkit::ThreadKilled &) {
        // The partial result is stored first; its return value is of no use while the exception
        // goes on.
        handOver();
        throw;
    } catch (...) {
        // Any failure ends the render where it was; the line keeps what was made until then.
    }
    return handOver();
}

void QBScriptStepRenderer::dispatchAnalyse()
{
    if (node.isNull())
        return;
    (this->*rendererFor(m_stepId))();
}

QString QBScriptStepRenderer::keptText(QString text)
{
    // A line built by appending carries the room its growth left; kept by every step of a long
    // script, that room adds up to megabytes. A text shared with others (a step name from the
    // table) is passed on shared, since a copy would only add one.
    constexpr qsizetype kMostSpareChars = 8;
    // With 40 characters in a capacity of 63, 23 are spare and the text is copied; with a capacity
    // of 45 only 5 are spare and it is kept as it is.
    if (!text.isDetached() || text.capacity() - text.size() < kMostSpareChars)
        return text;
    return QString(text.constData(), text.size());
}

QString QBScriptStepRenderer::StepName() const
{
    return QBScriptStepsObject::stepNameFor(m_stepId, m_nameAttribute);
}

QString QBScriptStepRenderer::GetDBEngineString(qint64 key)
{
    return DBEngineDictionary::GetString(key);
}

// -- reading

void QBScriptStepRenderer::forEachChild(const std::function<void(const XmlNode &)> &visit) const
{
    // The yield also follows nodes that are passed over. Other threads may run there, so a visitor
    // should collect into the render's own variables and not rely on shared state staying the same
    // between children.
    for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
        if (child.isElement())
            visit(child);
        toolkit::Thread::yield();
    }
}

bool QBScriptStepRenderer::isNamed(const XmlNode &element, QLatin1StringView name)
{
    return element.name().compare(name, Qt::CaseInsensitive) == 0;
}

bool QBScriptStepRenderer::isTrue(const QString &value)
{
    return value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool QBScriptStepRenderer::stateIsTrue(const XmlNode &element)
{
    return isTrue(element.attribute(QStringLiteral("state")));
}

XmlNode QBScriptStepRenderer::firstChildNode(const XmlNode &element)
{
    // For an indented element, the line break and blanks before the first inner element are
    // skipped and that inner element is returned. CDATA holding only blanks is returned as
    // content.
    for (XmlNode child = element.firstChild(); child; child = child.nextSibling()) {
        // Indentation between elements (a clip re-indented by some tool, read with its
        // whitespace kept) is not content; CDATA is always content.
        if (child.type() == XmlNodeType::Text && child.value().trimmed().isEmpty())
            continue;
        return child;
    }
    return {};
}

std::optional<QString> QBScriptStepRenderer::firstChildValue(const XmlNode &element)
{
    // No value and an empty value differ: an element holding only blank text gives none, while an
    // empty CDATA child gives an empty text.
    const XmlNode child = firstChildNode(element);
    if (child.isNull())
        return std::nullopt;
    return child.value();
}

std::optional<QString> QBScriptStepRenderer::grandChildValue(const XmlNode &element)
{
    const XmlNode child = firstChildNode(element);
    if (child.isNull())
        return std::nullopt;
    return firstChildValue(child);
}

// -- writing

void QBScriptStepRenderer::setText(const QString &text)
{
    m_text = text;
    m_textAssigned = true;
}

void QBScriptStepRenderer::appendText(const QString &text)
{
    // The first append marks the text as assigned; without that, run() would not hand the line
    // over.
    if (!m_textAssigned) {
        m_text.clear();
        m_textAssigned = true;
    }
    m_text += text;
}

void QBScriptStepRenderer::addRun(const QString &piece, QRgb colour, int maxChars)
{
    // The limit applies to the preview alone: a piece of 40 characters with a limit of 25 stands
    // whole in the text and is cut in the picture.
    appendText(piece);
    previewAddString(piece, colour, maxChars);
}

void QBScriptStepRenderer::beginLine(QRgb nameColour)
{
    // Has to precede the runs, since it clears those recorded so far.
    initPreview();
    const QString name = StepName();
    setText(name + QStringLiteral(" [ "));
    previewAddString(name, nameColour, 0);
    previewAddString(QStringLiteral(" [ "), cBlack, 0);
}

void QBScriptStepRenderer::beginNameOnly(QRgb nameColour)
{
    initPreview();
    const QString name = StepName();
    setText(name);
    previewAddString(name, nameColour, 0);
}

bool QBScriptStepRenderer::addFieldReference(const QString &table, const QString &name, const QString &id)
{
    // The id only decides whether a reference exists; it is never shown.
    if (id.isEmpty())
        return false;
    addTableField(table, name);
    return true;
}

void QBScriptStepRenderer::addTableField(const QString &table, const QString &name)
{
    // The table is tested first, so with both parts empty only the missing table is reported.
    // "Contacts" and "Email" give "Contacts::Email".
    if (table.isEmpty()) {
        addRun(GetDBEngineString(57), cError); // <Table Missing>
        setContainsError();
    } else if (name.isEmpty()) {
        addRun(table + QStringLiteral("::"), cTableField);
        addRun(GetDBEngineString(58), cError); // <Field Missing>
        setContainsError();
    } else {
        addRun(table + QStringLiteral("::") + name, cTableField);
    }
}

// The result says whether the element was recognised, not whether the option is on: SelectAll with
// state "False" still returns true.
bool QBScriptStepRenderer::readSelectTarget(const toolkit::XmlNode &child, SelectTarget &target)
{
    if (isNamed(child, QLatin1StringView("SelectAll"))) {
        if (stateIsTrue(child))
            target.select = true;
        return true;
    }
    if (isNamed(child, QLatin1StringView("Field"))) {
        target.table = child.attribute(QStringLiteral("table"));
        target.fieldName = child.attribute(QStringLiteral("name"));
        target.fieldId = child.attribute(QStringLiteral("id"));
        return true;
    }
    return false;
}

bool QBScriptStepRenderer::readFileOutput(const toolkit::XmlNode &child, FileOutput &output)
{
    if (isNamed(child, QLatin1StringView("CreateDirectories"))) {
        // Presence is kept apart from the state, so that an option switched off can be shown as
        // "Off" while an absent one shows nothing.
        output.directoriesOption = true;
        if (stateIsTrue(child))
            output.createDirectories = true;
    } else if (isNamed(child, QLatin1StringView("AutoOpen"))) {
        if (stateIsTrue(child))
            output.autoOpen = true;
    } else if (isNamed(child, QLatin1StringView("CreateEmail"))) {
        if (stateIsTrue(child))
            output.createEmail = true;
    } else if (isNamed(child, QLatin1StringView("UniversalPathList"))) {
        if (const std::optional<QString> list = firstChildValue(child)) {
            // A path list that yields no file name leaves a name found earlier untouched.
            if (const std::optional<QString> name = StepOptionText::pathListFileName(*list)) {
                output.fileName = *name;
                output.hasFile = true;
            }
        }
    } else {
        return false;
    }
    return true;
}

void QBScriptStepRenderer::addCreateDirectories(const FileOutput &output)
{
    if (!output.directoriesOption)
        return;
    addRun(QStringLiteral(" ; ") + GetDBEngineString(1548) + QStringLiteral(": ")); // Create directories
    addRun(onOffWord(output.createDirectories));
}

void QBScriptStepRenderer::addOpenAndEmail(const FileOutput &output)
{
    if (output.autoOpen)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(135)); // Automatically open
    if (output.createEmail)
        addRun(QStringLiteral(" ; ") + GetDBEngineString(429)); // Create email
}

void QBScriptStepRenderer::addDialogOption(bool noInteract)
{
    addRun(GetDBEngineString(1547) + QStringLiteral(": ")); // With dialog
    // The stored flag is the opposite of the displayed one: noInteract true shows "Off".
    addRun(onOffWord(!noInteract));
}

void QBScriptStepRenderer::addFileReference(const QString &fileName)
{
    if (fileName.isEmpty()) {
        setContainsError();
        addRun(GetDBEngineString(136), cError); // <unknown>
    } else {
        addRun(u'"' + fileName + u'"');
    }
}

QString QBScriptStepRenderer::onOffWord(bool on)
{
    return GetDBEngineString(on ? 290 : 292);
}

// Writes a whole line, closing bracket included, so a caller adds nothing after it. An unmatched
// value leaves the brackets with two blanks between them.
void QBScriptStepRenderer::chooseWordLine(const QString &value,
                                          const std::initializer_list<std::pair<const char *, qint64>> &choices)
{
    beginLine();
    addRun(StepOptionText::wordFor(value, choices).value_or(QString())); // nothing matched: nothing shows
    addRun(QStringLiteral(" ]"));
}
