#include "clips/QBScriptStepsObject.h"

#include "app/Prefs.h"
#include "strings/DBEngineDictionary.h"
#include "strings/ScriptStepRowsDictionary.h"
#include "toolkit/Text.h"
#include "toolkit/Thread.h"

#include <QHash>
#include <QMutex>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <utility>

using toolkit::XmlException;

namespace {

qint64 truncatedId(const QString &text);

// The id from its bytes: the common id, up to 18 plain digits, is read without making a text.
qint64 truncatedId(const QByteArray &bytes)
{
    const bool plainDigits = !bytes.isEmpty() && bytes.size() <= 18
                             && std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return c >= '0' && c <= '9'; });
    if (!plainDigits)
        return truncatedId(QString::fromUtf8(bytes));
    qint64 value = 0;
    for (const char c : bytes)
        value = value * 10 + (c - '0');
    return value;
}

qint64 truncatedId(const QString &text)
{
    const double value = std::trunc(toolkit::leadingNumber(text));
    // Beyond the 64-bit range no FileMaker id exists; keep the read well-defined.
    if (value >= 9.2e18 || value <= -9.2e18)
        return 0;
    return qint64(value);
}

QBScriptStepsObject::Renderer &installedRenderer()
{
    static QBScriptStepsObject::Renderer renderer;
    return renderer;
}

// The kept step names: each is made once for the whole program and every step that carries it
// points to it, so a large script holds one pointer a step instead of a text. At most
// kMostKept names of at most kLongestKept bytes are kept (made-up names cannot grow the table
// without end); none for any other name. The names are never freed: steps may outlive any owner.
const QString *keptStepName(const QByteArray &utf8)
{
    constexpr qsizetype kLongestKept = 64;
    constexpr qsizetype kMostKept = 1024;
    if (utf8.size() > kLongestKept)
        return nullptr;
    struct Kept {
        QMutex mutex;
        QHash<QByteArray, const QString *> names;
        std::deque<QString> texts; // places that stay as the table grows
    };
    static Kept *const kept = new Kept;
    const QMutexLocker lock(&kept->mutex);
    if (const auto found = kept->names.constFind(utf8); found != kept->names.cend())
        return *found;
    if (kept->names.size() == kMostKept)
        return nullptr;
    const QString *name = &kept->texts.emplace_back(QString::fromUtf8(utf8));
    // The key is copied: the bytes read from the step may be the document's own, which go with
    // the document while the table stays.
    kept->names.insert(QByteArray(utf8.constData(), utf8.size()), name);
    return name;
}

// The name of a step whose attributes were never read.
const QString *noName()
{
    static const QString *const none = new QString;
    return none;
}

} // namespace

// With make_shared's 16-byte count beside it, a step fills malloc's 128-byte blocks; each field
// more costs 16 bytes a step, 1.5 MB for a 10 MB script.
static_assert(sizeof(void *) != 8 || sizeof(QBScriptStepsObject) <= 104);

QBScriptStepsObject::QBScriptStepsObject(const toolkit::XmlNode &node) : QBClipObject(node), mName(noName())
{
}

QBScriptStepsObject::~QBScriptStepsObject()
{
    keepName(noName());
}

void QBScriptStepsObject::keepName(const QString *kept)
{
    if (mNameOwned)
        delete mName;
    mName = kept;
    mNameOwned = false;
}

void QBScriptStepsObject::ownName(const QString &name)
{
    const QString *const own = new QString(name); // made first: `name` may be the present one
    keepName(own);
    mNameOwned = true;
}

void QBScriptStepsObject::readAttributes()
{
    // The attributes are read from the live element rather than from a detached copy: the two
    // hold the same attributes, and a 10 MB script-step clip would otherwise parse every step
    // twice more during its analysis.
    // As bytes: a 10 MB script has tens of thousands of steps, and only the name is text.
    const QByteArray name = node.attributeUtf8("name");
    if (const QString *const kept = keptStepName(name))
        keepName(kept);
    else
        ownName(QString::fromUtf8(name));
    mscriptstepid = truncatedId(node.attributeUtf8("id"));
    containsError = false;
    mEnabled = node.attributeUtf8("enable").compare("True", Qt::CaseInsensitive) == 0;
    mAttributesRead = true;
}

namespace {

// The renders under way on this OS thread: the step and its cooperative thread (nullptr for the
// main one). A step renders at most once per cooperative thread at a time.
using RenderUnderWay = std::pair<const QBScriptStepsObject *, const void *>;
QVarLengthArray<RenderUnderWay, 4> &rendersUnderWay()
{
    thread_local QVarLengthArray<RenderUnderWay, 4> renders;
    return renders;
}

} // namespace

bool QBScriptStepsObject::renderingHere() const
{
    return rendersUnderWay().contains(RenderUnderWay(this, toolkit::Thread::current()));
}

void QBScriptStepsObject::refresh()
{
    if (node.isNull() || renderingHere())
        return;
    if (mAttributesFresh) {
        // levelAction has just read them (the analyzer's first pass): not again.
        mAttributesFresh = false;
        containsError = false;
    } else {
        try {
            readAttributes();
        } catch (const XmlException &) {
            return; // the fields keep what was read; no render
        }
    }
    // Marks this thread's render for its length, also when it ends by an exception.
    struct RenderMark {
        RenderUnderWay render;
        explicit RenderMark(RenderUnderWay r) : render(r) { rendersUnderWay().append(render); }
        ~RenderMark() { rendersUnderWay().removeOne(render); }
        RenderMark(const RenderMark &) = delete;
        RenderMark &operator=(const RenderMark &) = delete;
    } mark(RenderUnderWay(this, toolkit::Thread::current()));
    try {
        dispatchAnalyse();
    } catch (const toolkit::ThreadKilled &) {
        throw;
    } catch (...) {
        // The step keeps the text and picture rendered up to the failure.
    }
}

int QBScriptStepsObject::levelAction()
{
    if (node.isNull())
        return 0;
    try {
        readAttributes();
    } catch (const XmlException &) {
        return 0;
    }
    mAttributesFresh = true;
    if (!mEnabled)
        return 0;
    switch (mscriptstepid) {
    case 68: // If
    case 71: // Loop
        return 1;
    case 70: // End If
    case 73: // End Loop
        return -1;
    case 69:  // Else
    case 125: // Else If
        return -2;
    default:
        return 0;
    }
}

QString QBScriptStepsObject::name()
{
    if (mName->isEmpty())
        refresh();
    return *mName;
}

void QBScriptStepsObject::setName(const QString &value)
{
    QString name = *mName;
    changeText(name, value, [&] {
        ownName(name);
        write();
    });
}

qint64 QBScriptStepsObject::scriptstepid()
{
    if (!mAttributesRead)
        refresh();
    return mscriptstepid;
}

void QBScriptStepsObject::setScriptstepid(qint64 value)
{
    if (value == -1 || value == mscriptstepid)
        return;
    mscriptstepid = value;
    write();
    setDirty();
}

void QBScriptStepsObject::write()
{
}

void QBScriptStepsObject::dispatchAnalyse()
{
    // Until the step renderer is installed (QBScriptStepRenderer::install at start-up) a step
    // renders nothing: its text stays as it was and it has no preview.
    if (const Renderer &renderer = installedRenderer())
        renderer(*this);
}

QBScriptStepsObject::Renderer QBScriptStepsObject::setRenderer(Renderer renderer)
{
    Renderer previous = std::move(installedRenderer());
    installedRenderer() = std::move(renderer);
    return previous;
}

void QBScriptStepsObject::setRenderedPreview(PreviewPainter painter)
{
    mRedrawDue = false;
    mDrawn.reset();
    if (painter)
        mDrawn = std::make_unique<DrawnPreview>(DrawnPreview{QImage(), std::move(painter)});
}

namespace {

// The redraw that the steps' text-only renders hand over: the first one handed over (the
// program has one). A step holds only whether it is due; any other redraw is held as a painter.
std::atomic<QBScriptStepsObject::PreviewRedraw> &commonRedraw()
{
    static std::atomic<QBScriptStepsObject::PreviewRedraw> common{nullptr};
    return common;
}

bool isCommonRedraw(QBScriptStepsObject::PreviewRedraw redraw)
{
    QBScriptStepsObject::PreviewRedraw expected = nullptr;
    return commonRedraw().compare_exchange_strong(expected, redraw) || expected == redraw;
}

} // namespace

void QBScriptStepsObject::setRenderedPreview(PreviewRedraw redraw)
{
    mRedrawDue = false;
    mDrawn.reset();
    if (!redraw)
        return;
    if (isCommonRedraw(redraw))
        mRedrawDue = true;
    else // the step outlives its own painter
        mDrawn = std::make_unique<DrawnPreview>(DrawnPreview{QImage(), [this, redraw] { return redraw(*this); }});
}

QImage QBScriptStepsObject::preview()
{
    const auto drawn = [this] { return mDrawn && !mDrawn->image.isNull(); };
    const auto painted = [this] { return mRedrawDue || (mDrawn && mDrawn->painter); };
    if (!drawn() && !painted())
        refresh();
    if (!drawn() && painted()) {
        // Taken first: drawing must not find the painter again should it re-enter.
        QImage image;
        if (mRedrawDue) {
            mRedrawDue = false;
            image = commonRedraw().load()(*this);
        } else {
            const PreviewPainter painter = std::move(mDrawn->painter);
            mDrawn->painter = nullptr;
            image = painter();
        }
        if (!mDrawn)
            mDrawn = std::make_unique<DrawnPreview>();
        mDrawn->image = std::move(image);
    }
    return mDrawn ? mDrawn->image : QImage();
}

QString QBScriptStepsObject::StepName()
{
    const qint64 id = scriptstepid();
    return stepNameFor(id, *mName);
}

QString QBScriptStepsObject::stepNameFor(qint64 stepId, const QString &nameAttribute)
{
    const QString name = ScriptStepRowsDictionary::GetString(stepId);
    // The table knows FileMaker's steps up to its own version; a newer step (Create Data File,
    // Open Transaction, ...) would otherwise read as its bare id. An id that could not be read
    // (0) keeps its digits: the step's name then tells nothing about its kind.
    if (stepId > 0 && !nameAttribute.isEmpty() && (name.isEmpty() || name == QString::number(stepId)))
        return nameAttribute;
    return name;
}

QString QBScriptStepsObject::GetDBEngineString(qint64 key)
{
    return DBEngineDictionary::GetString(key);
}

QString QBScriptStepsObject::language()
{
    if (!Prefs::prefsInitialized())
        return {};
    return Prefs::GetPref(QStringLiteral("language")).toString();
}

std::optional<toolkit::XmlDocument> QBScriptStepsObject::getAsClipBoard(const QBClipObjectList &objects)
{
    return snippetDocument(objects);
}
