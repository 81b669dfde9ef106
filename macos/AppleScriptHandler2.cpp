/*
 * Turns script requests into operations on one current clip and answers through the event object.
 * A request passes from the class and code match to one member function, run inside a guard that
 * gathers exceptions, refusals and message box texts into the event's error message. Commands take
 * their input from the event through the parameter helpers and hand back a result with reply or
 * refuse. The clip and the option flags are static and carry over from request to request, while
 * the event pointer is set for a single one, so Initialize has to run before a command is looked
 * up.
 */
#include "macos/AppleScriptHandler2.h"

#include "app/Prefs.h"
#include "app/qbClipsFolder.h"
#include "clipboard/GetSetController.h"
#include "clips/QBClipExtends.h"
#include "clips/QBFileClip.h"
#include "clips/QBHistoryClip.h"
#include "clips/QBSnippetsClip.h"
#include "strings/LocStrings.h"
#include "toolkit/Application.h"
#include "toolkit/MessageBoxService.h"
#include "toolkit/Xml.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>

namespace {

// Handed out by reference to the owning pointer, so that Initialize can fill it and resetForTests
// can empty it. It holds null until the first request.
std::unique_ptr<AppleScriptHandler2> &instance()
{
    static std::unique_ptr<AppleScriptHandler2> handler;
    return handler;
}

bool sameCode(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool prefBool(const char *key)
{
    return Prefs::GetPref(QLatin1String(key)).toBool();
}

// Takes the place of the message boxes while a script command runs: nothing reaches the screen,
// every box is kept as text, and a question is answered with its cancel button.
class ScriptBoxes : public toolkit::MessageBoxService {
public:
    // The shared pointer has a deleter that does nothing, because the object lives on the stack of
    // guarded and must not be deleted through the service. The member texts is declared before
    // m_previous and so already exists when install makes this object reachable.
    ScriptBoxes() : m_previous(toolkit::MessageBoxService::install(std::shared_ptr<ScriptBoxes>(this, [](auto *) {})))
    {
    }
    ~ScriptBoxes() override { toolkit::MessageBoxService::install(m_previous); }

    toolkit::MessageBoxAnswer show(const toolkit::MessageBoxRequest &request) override
    {
        // Message and explanation become two lines of one entry: "Replace?" with "The name is
        // taken." is kept as "Replace?\nThe name is taken.".
        QString text = request.message;
        if (!request.explanation.isEmpty())
            text += u'\n' + request.explanation;
        texts.append(text.trimmed());
        // A box without a cancel button is only a notice, so its action button is the one answer
        // it can get.
        return request.cancelButton.isEmpty() ? toolkit::MessageBoxAnswer::Action : toolkit::MessageBoxAnswer::Cancel;
    }

    QStringList texts;

private:
    std::shared_ptr<toolkit::MessageBoxService> m_previous;
};

// Why a text is no clip: the scripts get the reason with their false.
// Why a clip did not take the text it was given (QBClip::setClipboard answered false).
QString whyNotAClip(const QBClip &clip)
{
    using Kind = QBClip::TextRefusal::Kind;
    const QBClip::TextRefusal &refusal = clip.textRefusal();
    // Empty text and text that is no XML share one message. For utf16 and tooLarge the switch is
    // left by break, and the refusal's own wording is used. With no refusal recorded, the message
    // blames the type of the XML instead of its form.
    switch (refusal.kind) {
    case Kind::none:
        return QStringLiteral("The XML is not FileMaker clipboard XML of a known type.");
    case Kind::empty:
    case Kind::notXml:
        return QStringLiteral("The text is not XML.");
    case Kind::notWellFormed:
        return QStringLiteral("The text is not XML that can be read (line %1: %2).").arg(refusal.line).arg(refusal.message);
    case Kind::utf16:
    case Kind::tooLarge:
        break;
    }
    return refusal.text();
}

// Why a clip could not be saved into the file, when the save said nothing itself.
QString whyNotSaved(const toolkit::FolderItem &file)
{
    // The checks go from the file outwards to its folder, and the first that applies gives the
    // message. They look at the disk after the save has failed, so the last line stays general for
    // the case that none of them finds a cause.
    if (file.isLocked())
        return QStringLiteral("The file \u201c%1\u201d cannot be written.").arg(file.displayPath());
    const toolkit::FolderItem folder = file.parent();
    if (!folder.isFolder())
        return QStringLiteral("The folder \u201c%1\u201d does not exist.").arg(folder.displayPath());
    if (!folder.isWritable())
        return QStringLiteral("The folder \u201c%1\u201d cannot be written.").arg(folder.displayPath());
    return QStringLiteral("The clip could not be saved as \u201c%1\u201d.").arg(file.displayPath());
}

// The kind of value a parameter did not have, for the error message.
[[noreturn]] void wrongKind(const QString &keyword, const char *kind)
{
    // Since this never returns, callers can end on it without a return value of their own.
    throw toolkit::RuntimeException(QStringLiteral("The parameter \"%1\" is not %2.").arg(keyword, QLatin1String(kind)));
}

} // namespace

// -----------------------------------------------------------------------------------------------
// Dispatch

AppleScriptHandler2 *AppleScriptHandler2::asHandlerInstance()
{
    return instance().get();
}

// Destroying the instance also lets go of the controllers it kept. A release still queued by
// retire looks the instance up again and does nothing when it finds none.
void AppleScriptHandler2::resetForTests()
{
    instance().reset();
    settingsInitialized = false;
    clip.reset();
    autopaste = searchIgnoreCase = searchRegEXSearch = searchDotMatch = searchGreedy = searchTargetasOneLine = false;
}

// Shared by the first request and the reset command. Autopaste is left out, so resetting the
// replace options does not touch it.
void AppleScriptHandler2::readReplaceOptions()
{
    searchIgnoreCase = prefBool("searchIgnoreCase");
    searchRegEXSearch = prefBool("searchRegExSearch");
    searchGreedy = prefBool("searchGreedy");
    searchDotMatch = prefBool("searchDotMatch");
    searchTargetasOneLine = prefBool("searchTargetAsOneline");
}

void AppleScriptHandler2::Initialize(toolkit::AppleEvent &event)
{
    // The flag guards against a second read: without it, each request would overwrite what earlier
    // option commands have set.
    if (!settingsInitialized) {
        autopaste = prefBool("autopaste");
        readReplaceOptions();
        settingsInitialized = true;
    }
    // The constructor is private, so std::make_unique could not call it; a plain new inside a
    // member can.
    if (!instance())
        instance().reset(new AppleScriptHandler2);
    // Only the address is stored, so the event must outlive the command that works on it.
    instance()->currentEvent = &event;
}

bool AppleScriptHandler2::HandleAppleEvent(toolkit::AppleEvent &event, const QString &eventClass, const QString &eventID)
{
    Initialize(event);
    bool handled = false;
    // A class that matches neither branch leaves handled false, and the event gets neither a reply
    // nor an error message.
    if (sameCode(eventClass, "QVBX"))
        handled = HandleQuillboxEvent(eventID);
    else if (sameCode(eventClass, "core"))
        handled = HandleCoreEvent(eventID);
    // The event lives only for this call.
    if (AppleScriptHandler2 *handler = asHandlerInstance())
        handler->currentEvent = nullptr;
    return handled;
}

// Needs Initialize to have run, because the matching command is called on the instance. An unknown
// code returns false without entering the guard, so no error message is set for it.
bool AppleScriptHandler2::HandleQuillboxEvent(const QString &eventID)
{
    using Command = bool (AppleScriptHandler2::*)();
    static const std::pair<const char *, Command> commands[] = {
        {"gatp", &AppleScriptHandler2::asGetAutoPaste},
        {"satp", &AppleScriptHandler2::asSetAutoPaste},
        {"getc", &AppleScriptHandler2::asGetClipboard},
        {"xmlc", &AppleScriptHandler2::asGetClipClass},
        {"gtcl", &AppleScriptHandler2::asGetClipContents},
        {"getm", &AppleScriptHandler2::asGetClipMethod},
        {"getp", &AppleScriptHandler2::asGetClipPath},
        {"getf", &AppleScriptHandler2::asGetClipsFolderPath},
        {"gchn", &AppleScriptHandler2::asIsChanged},
        {"xmlv", &AppleScriptHandler2::asIsXMLValid},
        {"newc", &AppleScriptHandler2::asNewClip},
        {"open", &AppleScriptHandler2::asOpenClip},
        {"save", &AppleScriptHandler2::asSaveClip},
        {"setc", &AppleScriptHandler2::asSetClipboard},
        {"seco", &AppleScriptHandler2::asSetClipContents},
        {"secc", &AppleScriptHandler2::asSetCurrentClip},
        {"repl", &AppleScriptHandler2::asReplaceAll},
        {"rpcs", &AppleScriptHandler2::asSetReplaceOptionCaseSensitive},
        {"rpre", &AppleScriptHandler2::asSetReplaceOptionRegEx},
        {"rprd", &AppleScriptHandler2::asSetReplaceOptionRegExDotMatch},
        {"rprg", &AppleScriptHandler2::asSetReplaceOptionRegExGreedy},
        {"rpro", &AppleScriptHandler2::asSetReplaceOptionRegOneLine},
        {"rprs", &AppleScriptHandler2::asSetReplaceOptionReset},
    };
    for (const auto &[code, command] : commands) {
        if (sameCode(eventID, code))
            return asHandlerInstance()->guarded(command);
    }
    return false;
}

bool AppleScriptHandler2::HandleCoreEvent(const QString &eventID)
{
    // This path does not go through guarded: an exception or a message box raised here would not
    // be turned into an error message.
    if (sameCode(eventID, "getd"))
        return asHandlerInstance()->coregetd();
    return false;
}

bool AppleScriptHandler2::coregetd()
{
    return false;
}

// Runs one command and folds what went wrong into the event. The replacement for the message boxes
// lasts exactly as long as this call, also when a quit passes through. The result is the command's
// own return value, or false when it threw, because the assignment to handled is then never
// reached.
bool AppleScriptHandler2::guarded(bool (AppleScriptHandler2::*body)())
{
    ScriptBoxes boxes;
    bool handled = false;
    QString failure;
    // The quit handler has to stand before the general ones, or catch (...) would swallow the
    // request to quit and report it as a failed command.
    try {
        handled = (this->*body)();
    } catch (const toolkit::QuitRequested &) {
        throw; // a quit is no failure of the command
    } catch (const toolkit::RuntimeException &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("The command failed.");
    }
    if (currentEvent) {
        // The failure first, then the reason a command gave for its refusal, then the boxes.
        QStringList reasons = boxes.texts;
        // Each prepend pushes the earlier entries down, so the last one added comes first. A
        // refusal "There is no clip to save." with a box text "Disk full" gives "There is no clip
        // to save.\nDisk full". A command that succeeds but showed a box also leaves that text
        // here, with handled still true.
        if (!currentEvent->errorMessage.isEmpty())
            reasons.prepend(currentEvent->errorMessage);
        if (!failure.isEmpty())
            reasons.prepend(failure);
        if (!reasons.isEmpty())
            currentEvent->errorMessage = reasons.join(u'\n');
    }
    return handled;
}

// -----------------------------------------------------------------------------------------------
// Parameters

bool AppleScriptHandler2::hasParameter(const QString &keyword) const
{
    return currentEvent && currentEvent->parameters.hasKey(keyword);
}

// Accepts a Boolean, a number or a word, and raises for everything else. Any number other than 0
// is true, so the number 2 gives true, but the text "2" is not among the accepted words and
// raises.
bool AppleScriptHandler2::booleanParameter(const QString &keyword) const
{
    if (!hasParameter(keyword))
        throw toolkit::RuntimeException(QStringLiteral("The parameter \"%1\" is missing.").arg(keyword));
    QVariant value = currentEvent->parameters.value(keyword);
    // A list of one item stands for that item. An empty list or one with several items stays a
    // list and ends in the wrong kind error below.
    if (value.metaType().id() == QMetaType::QVariantList && value.toList().size() == 1)
        value = value.toList().first();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        // Trimming and lower case come first, so " Yes " is read as "yes" and gives true.
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0"))
            return false;
        break;
    }
    default:
        break;
    }
    wrongKind(keyword, "a Boolean");
}

// Returns the parameter as text, converting simple values: the number 12 becomes "12". An empty
// text is accepted; only a missing parameter or a wrong kind raises.
QString AppleScriptHandler2::textParameter(const QString &keyword) const
{
    if (!hasParameter(keyword))
        throw toolkit::RuntimeException(QStringLiteral("The parameter \"%1\" is missing.").arg(keyword));
    QVariant value = currentEvent->parameters.value(keyword);
    if (value.metaType().id() == QMetaType::QVariantList && value.toList().size() == 1)
        value = value.toList().first();
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Lists and dictionaries are turned away by type before convertibility is asked about.
    // Dictionary is no built-in Qt type with a constant of its own, hence the comparison with its
    // registered meta type.
    if (value.metaType().id() == QMetaType::QVariantList || value.metaType() == QMetaType::fromType<toolkit::Dictionary>()
        || !value.canConvert<QString>())
        wrongKind(keyword, "text");
    return value.toString();
}

// An empty result means the parameter is missing or names no file, and the calling command then
// words its own refusal. A value that is neither URL nor text raises instead.
std::optional<toolkit::FolderItem> AppleScriptHandler2::fileParameter(const QString &keyword) const
{
    if (!hasParameter(keyword))
        return std::nullopt;
    QVariant value = currentEvent->parameters.value(keyword);
    if (value.metaType().id() == QMetaType::QVariantList && value.toList().size() == 1)
        value = value.toList().first();
    // A file URL keeps the bytes of a name that is not UTF-8 (percent-encoded); a path as text
    // is taken as this program lists it.
    toolkit::FolderItem item;
    if (value.metaType().id() == QMetaType::QUrl)
        item = toolkit::FolderItem::fromUrl(value.toUrl());
    else if (value.metaType().id() == QMetaType::QString)
        item = value.toString().startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                   ? toolkit::FolderItem::fromUrl(QUrl(value.toString()))
                   : toolkit::FolderItem(value.toString());
    else
        wrongKind(keyword, "a file");
    if (item.isNull())
        return std::nullopt;
    return item;
}

// A missing parameter gives no value, but an empty list is passed on as an empty list, so callers
// must test for both before taking the first item.
std::optional<QVariantList> AppleScriptHandler2::listParameter(const QString &keyword) const
{
    if (!hasParameter(keyword))
        return std::nullopt;
    const QVariant value = currentEvent->parameters.value(keyword);
    if (value.metaType().id() == QMetaType::QVariantList)
        return value.toList();
    return QVariantList{value}; // one value is a list of one
}

// A later call replaces an earlier answer. With no request under way the value is dropped.
void AppleScriptHandler2::reply(const QVariant &value)
{
    if (currentEvent)
        currentEvent->reply = value;
}

// The command that calls this still returns true: a refusal counts as handled, unlike a failure,
// which is thrown. guarded later adds any box texts below the reason.
void AppleScriptHandler2::refuse(const QString &why)
{
    reply(false);
    if (currentEvent)
        currentEvent->errorMessage = why;
}

// -----------------------------------------------------------------------------------------------
// The clipboard controller

GetSetController &AppleScriptHandler2::controller()
{
    // The handler captures this instance, which owns the controller. After secc has dropped a
    // controller, the next getc, setc or secc builds a new one here, with the handler attached
    // again.
    if (!theGetSetController) {
        theGetSetController = std::make_shared<GetSetController>();
        theGetSetController->getHandler = [this](const std::shared_ptr<QBClip> &received) { HandleGet(received); };
    }
    return *theGetSetController;
}

// Takes over the caller's reference, which may be null; even then the list is cleared of finished
// controllers.
void AppleScriptHandler2::retire(std::shared_ptr<GetSetController> dropped)
{
    // Controllers whose write has ended since (one whose thread failed without a result too).
    std::erase_if(m_retired, [](const auto &c) { return !c->isWriting(); });
    // A controller with no write under way has nothing left to finish: it goes now.
    if (!dropped || !dropped->isWriting())
        return;
    // A dropped controller still finishes the write it started: it is kept until the write has
    // reported, then let go from the event loop (never from inside its own call).
    GetSetController *raw = dropped.get();
    // From here on a controller that was dropped can no longer replace the current clip or write
    // into a later request's reply.
    dropped->getHandler = nullptr;
    // The raw pointer serves only to find the entry in the list and is never dereferenced.
    // Capturing the shared pointer would make the controller hold a reference to itself through
    // its own handler.
    dropped->setSetHandlerForPendingWrite([raw](bool, const QString &) {
        // The zero timer also guarantees that the entry has been added below before it is searched
        // for, even if the handler were called at once.
        QTimer::singleShot(0, QCoreApplication::instance(), [raw] {
            if (AppleScriptHandler2 *handler = asHandlerInstance())
                std::erase_if(handler->m_retired, [raw](const auto &c) { return c.get() == raw; });
        });
    });
    m_retired.push_back(std::move(dropped));
}

// -----------------------------------------------------------------------------------------------
// Commands on the current clip

bool AppleScriptHandler2::asGetAutoPaste()
{
    reply(autopaste);
    return true;
}

bool AppleScriptHandler2::asSetAutoPaste()
{
    return setOption(autopaste);
}

bool AppleScriptHandler2::asGetClipboard()
{
    controller().get(); // HandleGet sets the clip and the reply, when a clip was recorded
    return true;
}

// A null clip is accepted: it clears the current clip and answers with an empty text.
void AppleScriptHandler2::HandleGet(const std::shared_ptr<QBClip> &received)
{
    clip = received;
    reply(received ? received->clipBoardAsString() : QString());
}

bool AppleScriptHandler2::asGetClipClass()
{
    reply(clip ? clip->clipClass() : QString());
    return true;
}

bool AppleScriptHandler2::asGetClipContents()
{
    reply(clip ? clip->clipBoardAsString() : QString());
    return true;
}

// The answer follows from the class of the clip object. What newc, seco and setc create is a plain
// QBClip and gives "new", while open creates a QBFileClip and gives "file". Saving works on a
// copy, so a "new" clip remains "new" after save.
bool AppleScriptHandler2::asGetClipMethod()
{
    QString method;
    if (!clip)
        method = QString();
    else if (std::dynamic_pointer_cast<QBFileClip>(clip))
        method = QStringLiteral("file");
    else if (std::dynamic_pointer_cast<QBHistoryClip>(clip))
        method = QStringLiteral("history");
    else if (std::dynamic_pointer_cast<QBSnippetsClip>(clip))
        method = QStringLiteral("snippets");
    else
        method = QStringLiteral("new");
    reply(method);
    return true;
}

bool AppleScriptHandler2::asGetClipPath()
{
    // The cast yields null both for no clip and for a clip of another class; in those cases no
    // reply is set at all.
    if (const auto file = std::dynamic_pointer_cast<QBFileClip>(clip); file && !file->theFile.isNull())
        reply(file->theFile.url());
    return true;
}

bool AppleScriptHandler2::asGetClipsFolderPath()
{
    reply(qb::GetQuillboxFolderItem().url());
    return true;
}

bool AppleScriptHandler2::asIsChanged()
{
    reply(clip ? clip->isDirty() : false);
    return true;
}

bool AppleScriptHandler2::asIsXMLValid()
{
    reply(clip != nullptr);
    return true;
}

// Replaces the current clip without looking at isDirty, and sets no reply.
bool AppleScriptHandler2::asNewClip()
{
    clip = std::make_shared<QBClip>();
    return true;
}

bool AppleScriptHandler2::asSetClipContents()
{
    // The text first: a request without it fails before the script's clip is touched.
    const QString text = textParameter(QStringLiteral("----"));
    const std::shared_ptr<QBClip> previous = clip;
    // The text goes into a fresh clip, so a refused text cannot leave the old one half changed;
    // the old one is simply put back. After success the clip no longer belongs to a file, and getp
    // has nothing to answer.
    clip = std::make_shared<QBClip>();
    if (!clip->setClipboard(text, true)) {
        refuse(whyNotAClip(*clip));
        clip = previous;
        return true;
    }
    reply(true);
    return true;
}

bool AppleScriptHandler2::asSetClipboard()
{
    GetSetController &writer = controller();
    const QString text = textParameter(QStringLiteral("----"));
    const std::shared_ptr<QBClip> previous = clip;
    clip = std::make_shared<QBClip>();
    if (!clip->setClipboard(text, true)) {
        // Sets the message without calling refuse, because this command gives no reply, not even
        // false.
        if (currentEvent)
            currentEvent->errorMessage = whyNotAClip(*clip);
        clip = previous;
        return true;
    }
    // Copied just before each write, so that the latest value set by satp applies to this one.
    writer.autopaste = autopaste;
    writer.set(clip);
    return true;
}

bool AppleScriptHandler2::asSetCurrentClip()
{
    if (clip) {
        GetSetController &writer = controller();
        writer.autopaste = autopaste;
        writer.set(clip);
        reply(true);
    } else {
        reply(false);
    }
    // The exchange empties the member before retire decides whether the old controller must be
    // kept. This happens without a current clip too, and the reference writer must not be used
    // past this point.
    retire(std::exchange(theGetSetController, nullptr));
    return true;
}

bool AppleScriptHandler2::asOpenClip()
{
    // A parameter of the wrong kind raises here, whereas a missing one, a missing file and an
    // unreadable clip are refusals that answer false.
    const std::optional<toolkit::FolderItem> file = fileParameter(QStringLiteral("----"));
    if (!file) {
        refuse(QStringLiteral("No clip file was given."));
        return true;
    }
    if (!file->exists()) {
        refuse(locQBClipStrings::kClipDoesNotExist);
        return true;
    }
    // A file that cannot be read as a clip file leaves the script's clip as it was.
    auto opened = std::make_shared<QBFileClip>(*file, true);
    if (opened->lastError != QBFileClip::kNoError) {
        refuse(opened->lastErrorText());
        return true;
    }
    // Set while the clip is still local, so the object that becomes current already has it.
    opened->convertMode = false;
    clip = opened;
    reply(true);
    return true;
}

bool AppleScriptHandler2::asSaveClip()
{
    // Read before the clip is checked, so a parameter of the wrong kind fails even when there is
    // no clip. If both clip and file are missing, the script hears about the clip.
    const std::optional<toolkit::FolderItem> file = fileParameter(QStringLiteral("----"));
    if (!clip) {
        refuse(QStringLiteral("There is no clip to save."));
        return true;
    }
    if (!file) {
        refuse(QStringLiteral("No file was given to save the clip in."));
        return true;
    }
    // The null pointer carries only a type, which selects the form of Copy that yields a
    // QBFileClip. The path is then set on the copy, and the script's clip keeps its own class and
    // file.
    const std::shared_ptr<QBFileClip> copy = QBClipExtends::Copy(clip, static_cast<const QBFileClip *>(nullptr));
    copy->theFile = *file;
    if (!copy->saveClip(true)) {
        // Asks about the copy's path, not the requested one, because saveClip may have changed it.
        refuse(whyNotSaved(copy->theFile));
        return true;
    }
    // A clip goes into a file of its own type's extension, under a new name when the one given
    // is taken (by a folder, say): the answer then names the file written.
    if (copy->theFile.nativePath() != file->nativePath())
        reply(copy->theFile.url());
    else
        reply(true);
    return true;
}

// -----------------------------------------------------------------------------------------------
// Find and replace

bool AppleScriptHandler2::asReplaceAll()
{
    // Without a clip the command ends before its parameters are read, so missing ones raise no
    // error and no reply is set.
    if (!clip)
        return true;
    if (!clipManipulator)
        clipManipulator = QBClipManipulatorInterface::create();
    // Has to be repeated for each repl: the manipulator is kept between requests, while the
    // current clip may have been replaced by another object.
    clipManipulator->setClip(clip);
    const std::optional<QVariantList> find = listParameter(QStringLiteral("----"));
    if (!find || find->isEmpty())
        throw toolkit::RuntimeException(QStringLiteral("The parameter \"----\" (the text to find) is missing."));
    const std::optional<QVariantList> replacement = listParameter(QStringLiteral("rpby"));
    if (!replacement || replacement->isEmpty())
        throw toolkit::RuntimeException(QStringLiteral("The parameter \"rpby\" (the replacement) is missing."));
    // Only the first item of each list is used; further items are ignored.
    const QString findText = find->first().toString();
    const QString replaceText = replacement->first().toString();
    const std::pair<const char *, bool *> options[] = {
        {"rpcs", &searchIgnoreCase}, {"rpre", &searchRegEXSearch}, {"rprg", &searchGreedy},
        {"rprd", &searchDotMatch},   {"rpro", &searchTargetasOneLine},
    };
    // Options given with the request are written into the shared flags and remain in force for
    // later repl requests; those left out keep their value. They are applied in table order: with
    // rpcs true and rpre "maybe", searchIgnoreCase is already changed when rpre raises, and
    // nothing is replaced.
    for (const auto &[keyword, flag] : options) {
        if (hasParameter(QLatin1String(keyword)))
            *flag = booleanParameter(QLatin1String(keyword));
    }
    // The flags are passed by position and in another order than in the table above: dot match
    // comes before greedy. All are bool, so the compiler would not notice a swap.
    const int replaced = clipManipulator->replaceAll(findText, replaceText, searchRegEXSearch, searchIgnoreCase,
                                                     searchDotMatch, searchGreedy, searchTargetasOneLine, true);
    reply(replaced > 0);
    return true;
}

// Used for autopaste as well as for the replace options. When the parameter is missing or of the
// wrong kind, the exception comes before the assignment and the flag keeps its value.
bool AppleScriptHandler2::setOption(bool &flag)
{
    flag = booleanParameter(QStringLiteral("----"));
    return true;
}

bool AppleScriptHandler2::asSetReplaceOptionCaseSensitive()
{
    return setOption(searchIgnoreCase);
}

bool AppleScriptHandler2::asSetReplaceOptionRegEx()
{
    return setOption(searchRegEXSearch);
}

bool AppleScriptHandler2::asSetReplaceOptionRegExDotMatch()
{
    return setOption(searchDotMatch);
}

bool AppleScriptHandler2::asSetReplaceOptionRegExGreedy()
{
    return setOption(searchGreedy);
}

bool AppleScriptHandler2::asSetReplaceOptionRegOneLine()
{
    return setOption(searchTargetasOneLine);
}

bool AppleScriptHandler2::asSetReplaceOptionReset()
{
    // Reads the preferences as they are now, which may differ from what the first request found.
    readReplaceOptions();
    return true;
}
