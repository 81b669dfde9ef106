// AppleScriptHandler2: Quillbox's scripting interface. Scripts send requests of the class "QVBX"
// (over the session bus; see platform::LinuxApplicationEvents); each event code is one command on
// a current clip that only scripts use, separate from whatever the main window shows: read or
// replace its XML, open it from a clip file, save it to one, put it on the clipboard (and paste
// it into FileMaker when auto-paste is on), and find and replace in its XML.
//
// Dispatch: HandleAppleEvent -> Initialize (the six preferences are read once, at the first
// request; the instance is made; currentEvent is set) -> by class, compared without regard to
// case: "QVBX" -> HandleQuillboxEvent, "core" -> HandleCoreEvent (nothing handled), any other
// class: not handled. Event codes also match in any letter case.
//
//   code   command                          parameters                reply
//   gatp   asGetAutoPaste                   -                         Boolean autopaste
//   satp   asSetAutoPaste                   ---- Boolean              -
//   getc   asGetClipboard                   -                         text (the recorded clip)
//   xmlc   asGetClipClass                   -                         text ("" without a clip)
//   gtcl   asGetClipContents                -                         text ("" without a clip)
//   getm   asGetClipMethod                  -                         file/history/snippets/new/""
//   getp   asGetClipPath                    -                         file, or nothing
//   getf   asGetClipsFolderPath             -                         file
//   gchn   asIsChanged                      -                         Boolean
//   xmlv   asIsXMLValid                     -                         Boolean
//   newc   asNewClip                        -                         -
//   open   asOpenClip                       ---- file                 Boolean
//   save   asSaveClip                       ---- file                 Boolean
//   setc   asSetClipboard                   ---- text                 -
//   seco   asSetClipContents                ---- text                 Boolean
//   secc   asSetCurrentClip                 -                         Boolean
//   repl   asReplaceAll                     ---- text, rpby text,     Boolean, or nothing
//                                           rpcs rpre rprg rprd rpro  without a clip
//   rpcs rpre rprd rprg rpro                ---- Boolean              -   (the replace options)
//   rprs   asSetReplaceOptionReset          -                         -
// Files are paths, used as the script gives them. Every command runs under one failure guard: a
// failure (a missing required parameter, a parameter of the wrong kind, a pattern that does not
// compile) makes it not handled, with the reason in the event's errorMessage; what it changed
// before stays changed. A refusal (open of a file that is no clip file, seco or setc of text that
// is no clip XML, save into a file or folder that cannot be written) answers false, or nothing
// for setc, with its reason in errorMessage too. A script never gets a box on the screen: what a command would have shown
// the user goes into errorMessage instead.
//
// State (shared, until quit): the current clip, autopaste and the five replace options (read
// from the preferences "autopaste", "searchIgnoreCase", "searchRegExSearch", "searchGreedy",
// "searchDotMatch", "searchTargetAsOneline" at the first request; the commands never write
// them back). Per instance: the controller through which getc, setc and secc reach the clipboard
// (made on need, dropped after every secc: a dropped controller with a write under way is kept
// until that write has reported, one with none goes at once), and
// the text manipulator of repl (made at the first repl, rebound to the current clip each time).
//
// Main thread only, one request at a time.
#pragma once

#include "clips/QBClip.h"
#include "macos/QBClipManipulatorInterface.h"
#include "toolkit/AppleEvent.h"
#include "toolkit/FolderItem.h"

#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class GetSetController;

class AppleScriptHandler2 {
public:
    // -- dispatch
    static bool HandleAppleEvent(toolkit::AppleEvent &event, const QString &eventClass, const QString &eventID);
    static void Initialize(toolkit::AppleEvent &event);
    static bool HandleQuillboxEvent(const QString &eventID);
    static bool HandleCoreEvent(const QString &eventID);

    // -- shared state
    [[nodiscard]] static AppleScriptHandler2 *asHandlerInstance();
    static inline bool settingsInitialized = false;
    static inline std::shared_ptr<QBClip> clip; // the current clip
    static inline bool autopaste = false;
    static inline bool searchIgnoreCase = false;
    static inline bool searchRegEXSearch = false;
    static inline bool searchDotMatch = false;
    static inline bool searchGreedy = false;
    static inline bool searchTargetasOneLine = false;
    // Back to the state before the first request (tests).
    static void resetForTests();

    // -- per instance
    toolkit::AppleEvent *currentEvent = nullptr;            // the request being handled
    std::shared_ptr<GetSetController> theGetSetController;  // made on need
    std::shared_ptr<QBClipManipulatorInterface> clipManipulator; // made by the first repl

    bool coregetd();
    bool asGetAutoPaste();
    bool asSetAutoPaste();
    bool asGetClipboard();
    bool asGetClipClass();
    bool asGetClipContents();
    bool asGetClipMethod();
    bool asGetClipPath();
    bool asGetClipsFolderPath();
    bool asIsChanged();
    bool asIsXMLValid();
    bool asNewClip();
    bool asOpenClip();
    bool asSaveClip();
    bool asSetClipboard();
    bool asSetClipContents();
    bool asSetCurrentClip();
    bool asReplaceAll();
    bool asSetReplaceOptionCaseSensitive();
    bool asSetReplaceOptionRegEx();
    bool asSetReplaceOptionRegExDotMatch();
    bool asSetReplaceOptionRegExGreedy();
    bool asSetReplaceOptionRegOneLine();
    bool asSetReplaceOptionReset();
    // The get handler of the controller: the clip becomes current, its XML the reply.
    void HandleGet(const std::shared_ptr<QBClip> &received);

private:
    AppleScriptHandler2() = default;
    static void readReplaceOptions();

    // Runs a command's body under the failure guard, with boxes turned into the error message.
    bool guarded(bool (AppleScriptHandler2::*body)());

    // -- the request's parameters; a parameter of the wrong kind raises
    [[nodiscard]] bool hasParameter(const QString &keyword) const;
    [[nodiscard]] bool booleanParameter(const QString &keyword) const; // required
    [[nodiscard]] QString textParameter(const QString &keyword) const; // required
    [[nodiscard]] std::optional<toolkit::FolderItem> fileParameter(const QString &keyword) const;
    [[nodiscard]] std::optional<QVariantList> listParameter(const QString &keyword) const;
    void reply(const QVariant &value);
    // Answers false with the reason in the event's errorMessage.
    void refuse(const QString &why);
    // A command that sets one flag from its direct parameter.
    bool setOption(bool &flag);

    GetSetController &controller(); // theGetSetController, made when missing
    void retire(std::shared_ptr<GetSetController> controller);

    std::vector<std::shared_ptr<GetSetController>> m_retired; // dropped, still writing
public:
    // How many dropped controllers are kept while their writes finish (tests).
    [[nodiscard]] std::size_t retiredControllers() const { return m_retired.size(); }
};
