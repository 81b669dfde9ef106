/*
 * Edits a clip's XML as plain text with regular expressions and hands the result back to the clip.
 * Free find and replace goes through replaceAll, which builds its pattern from the caller's texts;
 * the renames escape their names with cleanup, wrap them in fixed patterns and go through
 * regExReplace. Both ways read the whole text, replace in one pass and write back only when
 * something matched. The shared state is the weak clip link and the flag that it was set, so
 * setClip has to come before the other operations on the clip. Operations with several passes read
 * the clip afresh for each, so a later pass works on what the earlier one wrote.
 */
#include "viewer/QBClipManipulator.h"

#include "clips/QBClip.h"
#include "toolkit/RegEx.h"

namespace {

const QString Q = QStringLiteral("\"");

// CR LF and lone CR become LF.
QString lfLineEnds(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    // The pairs go first: with lone CRs replaced first, each CR LF would end up as two line feeds.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

} // namespace

std::shared_ptr<QBClip> QBClipManipulator::clip() const
{
    // The weak pointer alone cannot tell a clip that was never set from one that has since been
    // released; the flag does, and only the first case raises.
    if (!m_clipSet)
        throw toolkit::NilObjectException(QStringLiteral("The clip manipulator has no clip."));
    return clipRef.lock();
}

void QBClipManipulator::setClip(const std::shared_ptr<QBClip> &clip)
{
    // A null clip is ignored, so an earlier binding stays in force instead of being cleared.
    if (!clip)
        return;
    clipRef = clip;
    m_clipSet = true;
}

QString QBClipManipulator::text() const
{
    const std::shared_ptr<QBClip> bound = clip();
    return bound ? bound->clipBoardAsString() : QString();
}

QString QBClipManipulator::cleanup(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    // Going character by character keeps the added backslashes from being escaped again: "a.b(c)"
    // becomes "a\.b\(c\)". A second call on that result would escape it once more, so a text
    // should pass through here once.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': case u'(': case u')': case u'[': case u']': case u'{': case u'}':
        case u'?': case u'*': case u'+': case u'|': case u'^': case u'$': case u'.':
            out.append(u'\\');
            break;
        default:
            break;
        }
        out.append(c);
    }
    return out;
}

QString QBClipManipulator::cleanupUsablity(const QString &text)
{
    if (text.isEmpty())
        return text;
    // The longer alternative stands first, so an existing "&amp;" is matched whole and replaced by
    // itself: "a & b &amp; c" becomes "a &amp; b &amp; c". Other entities are not recognised, and
    // "&lt;" turns into "&amp;lt;".
    toolkit::RegEx amp(QStringLiteral("&amp;|&"));
    amp.ReplacementPattern = QStringLiteral("&amp;");
    // Ampersands come before the angle brackets; the other way round, the "&" of a fresh "&lt;"
    // would be escaped too.
    QString out = amp.ReplaceAll(text);
    // Only when needed: the two passes cost a scan of the whole text each.
    if (out.contains(u'<')) {
        toolkit::RegEx lt(QStringLiteral("<"));
        lt.ReplacementPattern = QStringLiteral("&lt;");
        out = lt.ReplaceAll(out);
    }
    if (out.contains(u'>')) {
        toolkit::RegEx gt(QStringLiteral(">"));
        gt.ReplacementPattern = QStringLiteral("&gt;");
        out = gt.ReplaceAll(out);
    }
    return out;
}

bool QBClipManipulator::checkParameters(const QString &oldName, const QString &newName)
{
    // The rename patterns match without regard to case, and so does this comparison: a change from
    // "Orders" to "ORDERS" is refused, as is an empty name on either side.
    return !oldName.isEmpty() && !newName.isEmpty() && oldName.toLower() != newName.toLower();
}

bool QBClipManipulator::doCheck(const QString &text, const QString &pattern)
{
    if (text.isEmpty() || pattern.isEmpty())
        return false;
    return toolkit::RegEx(pattern).Search(text).has_value();
}

int QBClipManipulator::replaceAll(const QString &findString, const QString &replaceString, bool regExSearch,
                                  bool ignoreCase, bool dotmatch, bool greedy, bool targetasoneline, bool sourceText)
{
    // Held for the whole call, so the clip that was read is also the one written to, even if its
    // other owners let go meanwhile.
    const std::shared_ptr<QBClip> bound = clip();
    if (!bound)
        return 0;
    const QString source = bound->clipBoardAsString();
    if (source.isEmpty() || findString.isEmpty())
        return 0;
    // The converted line ends reach the clip only together with a replacement; without a match the
    // original text stays, CRs included.
    const QString lf = lfLineEnds(source);

    toolkit::RegExOptions options;
    options.caseSensitive = !ignoreCase;
    // The three options below belong to regular expressions, so for a plain find text they stay
    // off whatever the caller passed.
    options.dotMatchAll = regExSearch && dotmatch;
    options.greedy = regExSearch && greedy;
    options.treatTargetAsOneLine = regExSearch && targetasoneline;

    QString pattern;
    QString replacement;
    if (regExSearch && sourceText) {
        pattern = findString;
        replacement = replaceString;
    } else if (regExSearch) {
        pattern = cleanupUsablity(findString);
        replacement = cleanupUsablity(replaceString);
    } else if (sourceText) {
        pattern = cleanup(findString);
        replacement = cleanup(replaceString);
    } else {
        // The two steps do not disturb each other: cleanup adds only backslashes, and the entities
        // contain nothing that it escapes. A find text of "a<b(" becomes "a<b\(" and then
        // "a&lt;b\(".
        pattern = cleanupUsablity(cleanup(findString));
        replacement = cleanup(cleanupUsablity(replaceString));
    }

    toolkit::RegEx regex(pattern, options);
    regex.ReplacementPattern = replacement;
    qsizetype count = 0;
    const QString replaced = regex.ReplaceAll(lf, &count);
    // Nothing replaced: the clip keeps its text and its changed state.
    if (count == 0 || replaced.isEmpty())
        return 0;
    // The negative result lets the caller tell a refused text from a search without matches, which
    // gives 0.
    if (!bound->setClipboard(replaced, true))
        return -1;
    return int(count);
}

bool QBClipManipulator::regExReplace(const QString &pattern, const QString &replacement)
{
    const QString source = text();
    if (source.isEmpty() || pattern.isEmpty())
        return false;
    // Fixed for the rename patterns: names match in any case, and "." crosses line ends because a
    // step or trigger can span many lines. With greedy on, the patterns mark their lazy parts
    // themselves with ".+?".
    toolkit::RegExOptions options;
    options.caseSensitive = false;
    options.dotMatchAll = true;
    options.greedy = true;
    options.treatTargetAsOneLine = false;
    toolkit::RegEx regex(pattern, options);
    regex.ReplacementPattern = replacement;
    qsizetype count = 0;
    const QString replaced = regex.ReplaceAll(source, &count);
    // A pass that found nothing writes nothing back, so it neither marks the clip changed nor
    // counts as a rename.
    if (count == 0 || replaced.isEmpty())
        return false;
    return clip()->setClipboard(replaced, true);
}

bool QBClipManipulator::replaceBaseTableName(const QString &oldName, const QString &newName)
{
    if (!checkParameters(oldName, newName))
        return false;
    const QString OLD = cleanup(oldName);
    const QString NEW = cleanup(newName);
    // The groups keep what surrounds the name: in <BaseTable id="5" name="Old"> the first ends
    // after the opening quote and the second starts at the closing one. That closing quote makes
    // the name match to its end, so "Older" is left alone, and [^>]* keeps the match inside one
    // tag.
    return regExReplace(QStringLiteral("(<BaseTable[^>]*name=") + Q + QStringLiteral(")") + OLD + QStringLiteral("(") + Q
                            + QStringLiteral("[^>]*>)"),
                        QStringLiteral("\\1") + NEW + QStringLiteral("\\2"));
}

bool QBClipManipulator::replaceFileReference(const QString &scriptName, const QString &oldName, const QString &newName,
                                             int kind)
{
    if (!checkParameters(oldName, newName))
        return false;
    if (kind == 0) {
        // Both places, each pass run whatever the other gave.
        const bool triggers = replaceFileReference(scriptName, oldName, newName, 4);
        // -1 is merely a kind other than 0 and 4, so this call takes the step pattern below and
        // does not recurse again.
        const bool steps = replaceFileReference(scriptName, oldName, newName, -1);
        return triggers || steps;
    }
    const QString OLD = cleanup(oldName);
    const QString NEW = cleanup(newName);
    if (kind == 4) {
        const QString SCRIPT = cleanup(scriptName);
        // The old name has to stand in three places of one trigger: in fromFile, in the
        // FileReference and at the end of the trigger text. All three are replaced together; if
        // one of them differs, the trigger does not match and stays as it is.
        return regExReplace(QStringLiteral("(<Trigger.+?<Script.+?name=") + Q + SCRIPT + Q + QStringLiteral(" fromFile=")
                                + Q + QStringLiteral(")") + OLD + QStringLiteral("(") + Q
                                + QStringLiteral(".+?<FileReference.+?name=") + Q + QStringLiteral(")") + OLD
                                + QStringLiteral("(") + Q + QStringLiteral(".+?") + Q + QStringLiteral(")") + OLD
                                + QStringLiteral("(") + Q + QStringLiteral("</TriggerText>.+?</Trigger>)"),
                            QStringLiteral("\\1") + NEW + QStringLiteral("\\2") + NEW + QStringLiteral("\\3") + NEW
                                + QStringLiteral("\\4"));
    }
    // The script name plays no part here: steps are matched by the file name alone.
    return regExReplace(QStringLiteral("(<Step.+?<FileReference.+?name=") + Q + QStringLiteral(")") + OLD
                            + QStringLiteral("(") + Q + QStringLiteral(".+?</Step>)"),
                        QStringLiteral("\\1") + NEW + QStringLiteral("\\2"));
}

bool QBClipManipulator::replaceScriptName(const QString &oldName, const QString &newName, int kind)
{
    if (!checkParameters(oldName, newName))
        return false;
    const QString OLD = cleanup(oldName);
    const QString NEW = cleanup(newName);
    // Shared by kinds 0 to 2, whose match ends with the Script tag itself; kinds 3 and 4 have to
    // reach the end of the enclosing step or trigger.
    const QString tail = QStringLiteral("(") + Q + QStringLiteral("[^>]*>)");
    const QString twoGroups = QStringLiteral("\\1") + NEW + QStringLiteral("\\2");
    switch (kind) {
    case 0:
        return regExReplace(QStringLiteral("(<Script[^>]*name=") + Q + QStringLiteral(")") + OLD + tail, twoGroups);
    case 1:
        // With the attribute name fixed right after "<Script ", the order of the attributes
        // decides which elements match, here and in kind 2.
        return regExReplace(QStringLiteral("(<Script includeInMenu[^>]*name=") + Q + QStringLiteral(")") + OLD + tail,
                            twoGroups);
    case 2:
        return regExReplace(QStringLiteral("(<Script id[^>]*name=") + Q + QStringLiteral(")") + OLD + tail, twoGroups);
    case 3:
        return regExReplace(QStringLiteral("(<Step.+?<Script.+?name=") + Q + QStringLiteral(")") + OLD
                                + QStringLiteral("(") + Q + QStringLiteral(".+?</Step>)"),
                            twoGroups);
    case 4:
        // A trigger carries the script name twice, as an attribute and in quotes at the start of
        // its text. Both must be the old name for a match, and both change in the same
        // replacement.
        return regExReplace(QStringLiteral("(<Trigger.+?<Script.+?name=") + Q + QStringLiteral(")") + OLD
                                + QStringLiteral("(") + Q + QStringLiteral(".+?<TriggerText>") + Q + QStringLiteral(")")
                                + OLD + QStringLiteral("(") + Q + QStringLiteral("</TriggerText>.+?</Trigger>)"),
                            QStringLiteral("\\1") + NEW + QStringLiteral("\\2") + NEW + QStringLiteral("\\3"));
    default:
        return false;
    }
}

// Renames in three passes: field references, table elements, and "Name::" in calculations. In the
// last, the character before the name is captured and put back: "=Old::Total" becomes
// "=New::Total", while "MyOld::Total" stays because a letter precedes the name. What one pass
// wrote stays even if the next finds nothing.
bool QBClipManipulator::replaceTableOccurrenceName(const QString &oldName, const QString &newName)
{
    if (!checkParameters(oldName, newName))
        return false;
    const QString OLD = cleanup(oldName);
    const QString NEW = cleanup(newName);
    const QString twoGroups = QStringLiteral("\\1") + NEW + QStringLiteral("\\2");
    // Every pass runs, whatever the earlier ones gave.
    const bool fields = regExReplace(QStringLiteral("(<Field[^>]*table=") + Q + QStringLiteral(")") + OLD
                                         + QStringLiteral("(") + Q + QStringLiteral("[^>]*>)"),
                                     twoGroups);
    const bool tables = regExReplace(QStringLiteral("(<Table[^>]*name=") + Q + QStringLiteral(")") + OLD
                                         + QStringLiteral("(") + Q + QStringLiteral("[^>]*>)"),
                                     twoGroups);
    // The class leaves out letters and the digits 0 and 1 only, as FileMaker's own files have it.
    const bool calculations =
        regExReplace(QStringLiteral("([^A-Za-z0-1])") + OLD + QStringLiteral("(::)"), twoGroups);
    return fields || tables || calculations;
}

bool QBClipManipulator::replaceTableOccurrenceName(const QString &oldName, const QString &newName,
                                                   const QString &fieldName)
{
    if (!checkParameters(oldName, newName))
        return false;
    const QString OLD = cleanup(oldName);
    const QString NEW = cleanup(newName);
    const QString FIELD = cleanup(fieldName);
    const QString twoGroups = QStringLiteral("\\1") + NEW + QStringLiteral("\\2");
    // Needs the table attribute before the name attribute within the same tag, as both are matched
    // in that order.
    const bool fields = regExReplace(QStringLiteral("(<Field[^>]*table=") + Q + QStringLiteral(")") + OLD
                                         + QStringLiteral("(") + Q + QStringLiteral("[^>]*name=") + Q + FIELD + Q
                                         + QStringLiteral("[^>]*>)"),
                                     twoGroups);
    // Takes the place of the general Table pass, since a Table element does not say which field is
    // meant: the occurrence is renamed in a step that also has an import mapping followed by the
    // field's name.
    const bool imports = regExReplace(QStringLiteral("(<Step.+?<Table.+?name=") + Q + QStringLiteral(")") + OLD
                                          + QStringLiteral("(") + Q + QStringLiteral(".+?<Field map=") + Q
                                          + QStringLiteral("Import") + Q + QStringLiteral(".+?name=") + Q + FIELD + Q
                                          + QStringLiteral(".+?</Step>)"),
                                      twoGroups);
    const bool calculations = regExReplace(QStringLiteral("([^A-Za-z0-1])") + OLD + QStringLiteral("(::") + FIELD
                                               + QStringLiteral(")"),
                                           twoGroups);
    return fields || imports || calculations;
}

void QBClipManipulator::install()
{
    // Each call of the factory makes a new manipulator without a clip, so its user has to call
    // setClip before anything else.
    QBClipManipulatorInterface::installFactory([] { return std::make_shared<QBClipManipulator>(); });
}
