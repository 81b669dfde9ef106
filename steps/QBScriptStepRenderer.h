// QBScriptStepRenderer: one render of one script step: its one-line text and its preview, made
// by exactly one renderer chosen by step id (dispatchAnalyse, table in QBScriptStepDispatch.cpp).
//
// The step object (clips/QBScriptStepsObject) reads its attributes and hands itself to
// render() through its renderer seam; install() plugs render() in once at start-up. A render
// works on its own text, error flag and preview and hands them to the step when it ends, so
// two renders of one step that interleave at a yield each leave what a single render leaves.
//
// The renderer contract (every ss... method keeps it):
//  1. Read the step's child elements (forEachChild) and collect the option values; draw
//     nothing while reading. Element names, attribute values and "True" are compared without
//     regard to case; an absent attribute reads as the empty text. A flag set by a state of
//     "True" is never cleared by a later element; a value taken from an element is replaced by
//     every later element of the same name.
//  2. Call initPreview() once (beginLine does it).
//  3. Assign the text: it starts with StepName(), usually followed at once by " [ " (beginLine).
//  4. For each piece of the line, in order: append it to the text and draw it as a run
//     (addRun), with its colour and limit. Where text and preview differ (a calculation is
//     whole in the text and cut at calcMaxChar in the preview, which previewAddString does by
//     itself), use appendText and previewAddString separately.
//  5. Never look at Enabled: the builder alone draws disabled steps differently.
//  Failures: an error of any kind (XML or other) ends the renderer where it was; the step
//  keeps the text and runs produced up to that point. An error while reading comes before
//  initPreview and leaves the step with its earlier text and preview. Renderers need not catch.
//
// Text for clip files: the text handed to the step holds no character that XML 1.0 cannot
// carry (a NUL decoded from a name, other C0 controls but tab, CR and LF, U+FFFE, U+FFFF,
// unpaired surrogates): the clip's joined text is written into clip files.
#pragma once

#include "steps/QBStepPreviewBuilder.h"
#include "toolkit/Xml.h"

#include <QLatin1StringView>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QBScriptStepsObject;

class QBScriptStepRenderer : public QBStepPreviewBuilder {
public:
    // Plugs render() into the step objects (once, at start-up; tests too).
    static void install();
    // Renders the step whose attributes were just read: dispatchAnalyse, then hands the text,
    // containsError and the preview over. Returns the preview handed over (null when the
    // render did not get as far as initPreview).
    static std::shared_ptr<const QBStepPreview> render(QBScriptStepsObject &step);
    // render() as the step objects use it: the text and containsError at once, the preview's
    // runs only when the picture is first asked for (a render of the step then records them),
    // so analysing a long script keeps no runs for lines that are never drawn.
    static void renderText(QBScriptStepsObject &step);

    // The text as a step keeps it: a copy of its own length when the text has much spare room
    // and no other holder, else the text itself.
    [[nodiscard]] static QString keptText(QString text);

    // -- what the renderers read
    [[nodiscard]] qint64 stepId() const { return m_stepId; }
    // The step kind's name in the preference language; for a kind the table has no name for,
    // the name FileMaker wrote on the step; else the id as text (QBScriptStepsObject::stepNameFor).
    [[nodiscard]] QString StepName() const;
    // FileMaker's database-engine word for the key in the preference language.
    [[nodiscard]] static QString GetDBEngineString(qint64 key);

protected:
    explicit QBScriptStepRenderer(QBScriptStepsObject &step, bool recordPreview = true);

    // Runs the one renderer of the step id (table in QBScriptStepDispatch.cpp).
    void dispatchAnalyse();
    using Method = void (QBScriptStepRenderer::*)();
    // One render, with or without recording the preview's runs (see renderText).
    static std::shared_ptr<const QBStepPreview> run(QBScriptStepsObject &step, bool recordPreview);
    // Renders the step again, recording, and draws that line: the preview of a text-only render.
    static QImage redrawPreview(QBScriptStepsObject &step);
    [[nodiscard]] static Method rendererFor(qint64 stepId);

    // -- reading the step (contract step 1)
    // The step element; null for a step object without node (renderers then do nothing).
    const toolkit::XmlNode node;
    // Visits the step's child elements in document order (other nodes are passed over),
    // yielding to the other cooperative threads after each.
    void forEachChild(const std::function<void(const toolkit::XmlNode &child)> &visit) const;
    [[nodiscard]] static bool isNamed(const toolkit::XmlNode &element, QLatin1StringView name);
    [[nodiscard]] static bool isTrue(const QString &value); // "True", without regard to case
    [[nodiscard]] static bool stateIsTrue(const toolkit::XmlNode &element); // its state is "True"
    // The value of the element's first child node; none when it has no child node. Text of
    // only white space between elements (an indented clip) is not a child node here.
    [[nodiscard]] static std::optional<QString> firstChildValue(const toolkit::XmlNode &element);
    // The value of the first child node of the element's first child node (the calculation of
    // a <Calculated><Calculation>...</Calculation></Calculated>); none when either is missing.
    [[nodiscard]] static std::optional<QString> grandChildValue(const toolkit::XmlNode &element);
    [[nodiscard]] static toolkit::XmlNode firstChildNode(const toolkit::XmlNode &element);

    // -- writing the line (contract steps 2 to 4)
    void setText(const QString &text);    // assigns the text, replacing the step's earlier text
    void appendText(const QString &text); // text only
    // Appends the piece to the text and draws it as one run.
    void addRun(const QString &piece, QRgb colour = cBlack, int maxChars = 0);
    // initPreview; text := StepName + " [ "; runs StepName (in nameColour) and " [ " (black).
    void beginLine(QRgb nameColour = cBlack);
    // initPreview; text := StepName; one run StepName (in nameColour).
    void beginNameOnly(QRgb nameColour = cBlack);
    // A field reference from a Field element's table, name and id: nothing when id is empty;
    // "table::name" in cTableField; with the name empty "table::" in cTableField and
    // "<Field Missing>" (58) in cError; with the table empty "<Table Missing>" (57) in cError.
    // Both missing cases set containsError. Returns whether something was shown.
    bool addFieldReference(const QString &table, const QString &name, const QString &id);
    // The shown part of a field reference, also for a Field element without id: "table::name"
    // in cTableField, or the missing table or field as above (which sets containsError).
    void addTableField(const QString &table, const QString &name);
    // The dialog option: "With dialog" (1547) + ": " as one run, then "Off" (292) when
    // noInteract, else "On" (290).
    void addDialogOption(bool noInteract);
    // The file reference run: the name in double quotes (unescaped, uncut) in black; for an
    // empty name "<unknown>" (136) in cError, which sets containsError.
    void addFileReference(const QString &fileName);
    // "On" (290) or "Off" (292).
    [[nodiscard]] static QString onOffWord(bool on);
    void setContainsError() { m_containsError = true; }

    // -- the renderers (one per step kind or family; see the dispatch table)
    void ss000_ScriptStep();
    void ss000_ScriptFlow();
    void ss089_Comment();
    void ss001_PerformScript16();
    void ss006_GotoLayout();
    void ss01x_InsertFromSimple();
    void ss016_GotoRecord();
    void ss01x_SelectField();
    void ss018_CheckSelection();
    void ss01x_PauseRestoreDialogState();
    void ss01x_ShowHide();
    void ss030_ViewAs();
    void ss031_AdjustWindow();
    void ss033_OpenFile();
    void ss034_CloseFile();
    void ss035_ImportRecord();

    // The second half of the step kinds, each in its own source file under steps/render/.
    void ss036_ExportRecord();
    void ss037_SaveACopyAs();
    void ss043_Print();
    void ss062_PauseResumeScript();
    void ss063_Mail();
    void ss067_AppleScript();
    void ss074_GoToRelatedRecords();
    void ss080_RefreshWindow();
    void ss081_ScrollWindow();
    void ss084_SetMultiUser();
    void ss085_AllowUserAbort();
    void ss087_ShowCustomDialog();
    void ss091_ReplaceFieldContents();
    void ss095_RecoverFile();
    void ss097_ZoomLevel();
    void ss099_GotoPortalRow();
    void ss147_SetFieldByName();
    void ss01x_WithDialogCalculation();
    void ss01x_WithDialogField();
    void ss01x_Set();

private:
    // The options of the field steps: SelectAll and the target Field element.
    struct SelectTarget {
        bool select = false; // SelectAll is on
        QString table;
        QString fieldName;
        QString fieldId;
    };
    // Reads child into target when it is a SelectAll or a Field element; false for any other.
    static bool readSelectTarget(const toolkit::XmlNode &child, SelectTarget &target);

    // The options of the steps that write a file (Export Records, Save a Copy as).
    struct FileOutput {
        bool directoriesOption = false; // a CreateDirectories element is present
        bool createDirectories = false;
        bool autoOpen = false;
        bool createEmail = false;
        bool hasFile = false; // the path list gave a file name
        QString fileName;
    };
    // Reads child into output when it is one of those options (CreateDirectories, AutoOpen,
    // CreateEmail, UniversalPathList); false for any other element.
    static bool readFileOutput(const toolkit::XmlNode &child, FileOutput &output);
    // " ; Create directories: " and "On"/"Off", when the step has the option.
    void addCreateDirectories(const FileOutput &output);
    // " ; Automatically open" and " ; Create email", each when it is on.
    void addOpenAndEmail(const FileOutput &output);

    void selectFieldLine(qint64 selectWordKey); // ss01x_SelectField and ss018_CheckSelection
    void chooseWordLine(const QString &value, const std::initializer_list<std::pair<const char *, qint64>> &choices);

    qint64 m_stepId = 0;
    QString m_nameAttribute; // the step's own name, for kinds the name table does not know
    QString m_text;
    bool m_textAssigned = false; // the render assigned the text (else the step keeps its own)
    bool m_containsError = false;
};
