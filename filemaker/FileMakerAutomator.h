// FileMakerAutomator: drives one running FileMaker (FileMaker 11; the subclasses serve 12 to 16
// and later): brings it to the front, tells which of its windows is in front, opens its dialogs
// by menu position, pastes clips into the window that takes them (auto-paste, on a thread of
// its own), selects Manage Database's tabs and table occurrences, reads and restores the
// relationship graph's scroll position, and reads and rewrites custom functions. All
// Accessibility and menu work goes through the automator's own AppDriver.
//
// A subclass overrides only what moved in its version: menu paths, window functions, role
// paths, button numbers. NewFileMakerAutomator chooses the class by FileMaker's major version.
//
// The class's operations are kept by job: FileMakerAutomator.cpp (versions, activation, input,
// the window tests, the dialogs by menu), FileMakerAutomatorAutoPaste.cpp,
// FileMakerAutomatorManageDatabase.cpp (tabs, table occurrences, the graph's scroll position)
// and FileMakerAutomatorCustomFunctions.cpp.
//
// Lifetime: the FileMakerApp holds its automator; the automator holds it back weakly, so after
// FileMaker quits every test answers false and ActivateFileMaker false. The destructor ends the
// auto-paste thread first, while the members its sequence uses still live; a killed sequence
// lets go of every modifier key it held.
//
// Failures are silent: a step that finds nothing ends its sequence; nothing is retried,
// reported or logged. The one exception is the activation: on X11 the window manager answers it
// later, so ActivateFileMaker waits for FileMaker to come to the front (at most
// kActivationWaitMs), and when it does not, the log says that nothing was done in FileMaker.
// Nothing is typed, clicked or pressed while FileMaker is not the front application. Main
// thread only (cooperative threads included).
#pragma once

#include "clips/QBClipObject.h"
#include "filemaker/AppDriver.h"
#include "filemaker/FileMakerAutomatorInterface.h"
#include "toolkit/Dictionary.h"
#include "toolkit/Thread.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class FileMakerApp;

// The functions handed to UpdateCustomFunctions: name (compared without regard to case) to the
// clip's object, in order.
using CustomFunctionDictionary = QList<std::pair<QString, QBClipObjectPtr>>;

class FileMakerAutomator : public FileMakerAutomatorInterface {
public:
    // -- shared
    [[nodiscard]] static QStringList FileMakerBundleIDS();
    // FileMaker's major version from its Info.plist's CFBundleShortVersionString; -1 when it
    // cannot be read.
    [[nodiscard]] static qint64 getFileMakerVersion(const std::shared_ptr<FileMakerApp> &application);
    // The automator of the class serving that version; null below 11 or without a version.
    [[nodiscard]] static std::shared_ptr<FileMakerAutomator> NewFileMakerAutomator(const std::shared_ptr<FileMakerApp> &application);
    static void ActivateAllFileMakers();
    // The automator of a FileMaker; null for none, and for one the automation does not drive.
    [[nodiscard]] static std::shared_ptr<FileMakerAutomator> of(const std::shared_ptr<FileMakerApp> &application);
    // The current FileMaker's automator (of VEX::vexCurrentApp); null when there is none.
    [[nodiscard]] static std::shared_ptr<FileMakerAutomator> current();

    ~FileMakerAutomator() override;
    FileMakerAutomator(const FileMakerAutomator &) = delete;
    FileMakerAutomator &operator=(const FileMakerAutomator &) = delete;

    // -- properties
    [[nodiscard]] std::shared_ptr<FileMakerApp> FileMaker() const { return mFileMaker.lock(); }
    void setFileMaker(const std::shared_ptr<FileMakerApp> &application);
    [[nodiscard]] AXUIElementPtr debugApplication() { return driver->applicationElement(); }
    [[nodiscard]] AppDriver &appDriver() { return *driver; }
    [[nodiscard]] toolkit::Thread *thread() const { return automatorThread.get(); }

    // How long the automation waits for FileMaker to come to the front once it asked for it.
    static constexpr int kActivationWaitMs = 1500;
    static inline const QString kNotInFront =
        QStringLiteral("Nothing was done in FileMaker: it did not come to the front.");

    // Asks for FileMaker to come to the front, without waiting for it (the tray's FileMaker
    // item, the installer as it closes); false when the request could not be made.
    bool RequestFileMakerFront();

    // -- operations, in the class's order
    // Brings FileMaker to the front and waits until it is there (see kActivationWaitMs); false,
    // and said in the log, when it did not come.
    virtual bool ActivateFileMaker();
    virtual void AutoPaste(const QString &flavour);
    virtual void CreateCustomFunction(const QString &name, const QStringList &parameters, const QString &calculation,
                                      bool visible);
    virtual void EmulateKeyPressesWith(const QString &text);
    [[nodiscard]] QList<float> GetFRGScrollbarValues() override;
    [[nodiscard]] virtual QString GetTableOccurrenceName();
    [[nodiscard]] virtual bool isDocWindowFront();
    [[nodiscard]] virtual bool isEditScriptsFront();
    [[nodiscard]] virtual bool isLayoutMode();
    [[nodiscard]] virtual bool isManageCustomFunctions();
    [[nodiscard]] virtual bool isManageDatabaseSubWindowFront();
    [[nodiscard]] virtual bool isManageDatabaseWindowFront();
    [[nodiscard]] virtual bool isManageFields();
    [[nodiscard]] virtual bool isManageFRG();
    [[nodiscard]] virtual bool isManageTables();
    [[nodiscard]] virtual bool isScriptWorkspaceFront();
    virtual bool OpenManageCustomFunctions();
    virtual bool OpenManageDatabase();
    virtual bool OpenScriptWorkSpace();
    virtual bool SelectManageFields();
    virtual bool SelectManageFRG();
    virtual bool SelectManageTables();
    virtual void SelectTableOccurrence(const QString &name, const toolkit::DictionaryPtr &record, bool exact);
    void SetFRGScrollBarValues(const QList<float> &values) override;
    virtual void UpdateCustomFunction(const QString &name, const QStringList &parameters, const QString &calculation,
                                      bool visible);
    virtual void UpdateCustomFunctions(const CustomFunctionDictionary &functions);
    void UpdateCustomFunctionsFromFileMaker() override;

    // The custom functions Manage Custom Functions listed at the last read (name to parameter
    // text); null before the first read. Replaced whole, never edited.
    toolkit::DictionaryPtr FileMakerCustomFunctions;

protected:
    explicit FileMakerAutomator(const std::shared_ptr<FileMakerApp> &application);
    template <class Automator>
    static std::shared_ptr<FileMakerAutomator> make(const std::shared_ptr<FileMakerApp> &application)
    {
        return std::shared_ptr<FileMakerAutomator>(new Automator(application));
    }

    // -- auto-paste sequences (the run action of the auto-paste thread)
    virtual void AutoPasteXMFD(toolkit::Thread &thread);
    virtual void AutoPasteXMFN(toolkit::Thread &thread);
    virtual void AutoPasteXML2(toolkit::Thread &thread);
    virtual void AutoPasteXMLO(toolkit::Thread &thread);
    virtual void AutoPasteXMSC(toolkit::Thread &thread);
    virtual void AutoPasteXMSS(toolkit::Thread &thread);
    virtual void AutoPasteXMTB(toolkit::Thread &thread);
    virtual void AutoPasteXMTH(toolkit::Thread &thread);
    virtual void AutoPasteXMVL(toolkit::Thread &thread);

    virtual bool DeleteCustomFunctionParameters();
    [[nodiscard]] virtual AXUIElementPtr GetManageTablesArea();
    [[nodiscard]] virtual bool isWindowFrontwithFunction(const QString &windowFunction);
    [[nodiscard]] virtual bool isWindowOpen(const QString &windowFunction);
    virtual bool PopulateCustomFunctionFields(const QString &name, const QStringList &parameters,
                                              const QString &calculation, bool visible);
    virtual bool SelectManageFieldsArea();
    virtual bool SelectManageFRGArea();
    virtual bool SelectManageTablesArea();
    virtual void SelectTableOccurrenceInFields(const QString &name, const toolkit::DictionaryPtr &record, bool exact);
    virtual void SelectTableOccurrenceInFRG(const QString &name, const toolkit::DictionaryPtr &record);
    virtual void SelectTableOccurrenceInFRGFancy(const QString &name, const toolkit::DictionaryPtr &record);
    virtual void SelectTableOccurrenceInTables(const QString &name, const toolkit::DictionaryPtr &record, bool exact);

    // -- what the sequences share
    // Focuses the list of Manage Database's front tab (tables or fields) and answers it.
    AXUIElementPtr focusTabList();
    // Selects the first row of the tables list whose table name is searched (or, not exact,
    // begins with it); false when the list or its rows are not there.
    bool selectTableRow(const QString &searched, bool exact);
    // The list sequence: test, open when not in front, focus the first element at the end of
    // the role path from the focused window, paste.
    void listSequence(const std::function<bool()> &inFront, const std::function<bool()> &open,
                      const QStringList &rolePath);
    // The script-step sequence: paste into the first table of the given scroll area.
    void scriptStepSequence(bool inFront, const std::function<AXUIElementPtr(const AXUIElementPtr &window)> &scrollArea);
    // The layout sequence: in layout mode and in front, Tab and Command-V.
    void layoutSequence();
    // The relationship graph's scroll bars (the value indicators' elements) below the focused
    // window; pressUpArrow holds the Up Arrow key around the look-up.
    [[nodiscard]] CFArray graphScrollIndicators(const AXUIElementPtr &window, const QStringList &rolePath, bool pressUpArrow);
    [[nodiscard]] QList<float> readGraphScrollbars(const QStringList &rolePath);
    void writeGraphScrollbars(const QList<float> &values, const QStringList &rolePath, bool pressUpArrow);

    // The buttons of the custom function steps (positions among the focused window's buttons):
    // Edit and New of Manage Custom Functions, Delete, Add, Cancel and OK of the edit dialog.
    struct CustomFunctionButtons {
        qint64 edit = 8;
        qint64 create = 9;
        qint64 remove = 16;
        qint64 add = 14;
        qint64 cancel = 12;
        qint64 ok = 13;
    };
    [[nodiscard]] virtual CustomFunctionButtons customFunctionButtons() const;
    // Edit (or, with create, New) in Manage Custom Functions, then the edit dialog: parameters
    // deleted (not for a new function), fields filled, OK, or Cancel when a step failed.
    void editCustomFunction(const QString &name, const QStringList &parameters, const QString &calculation,
                            bool visible, bool create);
    // Whether the edit dialog the current edit opened is still the focused window.
    [[nodiscard]] bool editDialogInFront();
    // Presses a button of the edit dialog: only while that dialog is still the focused window.
    bool pressInEditDialog(qint64 position);

    // Synthetic input, sent only while FileMaker is the front application.
    bool paste();
    bool tab();
    void setFocused(const AXUIElementPtr &element);

    std::unique_ptr<AppDriver> driver; // owned; never replaced

private:
    std::weak_ptr<FileMakerApp> mFileMaker;
    std::unique_ptr<toolkit::Thread> automatorThread; // the latest auto-paste; null before the first
    AXUIElementPtr m_editDialog; // the custom function edit dialog the current edit works in
};
