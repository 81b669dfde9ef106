// TextLine, the long lines: colouring a part at a time, colouring again after an edit from a
// little before it to where the colouring meets the one before, and words that move with the
// characters typed and deleted. See LongLine in TextLine.h.
//
// Why colouring again can stop early: a definition colours a line with one search after another
// from left to right, and at a place between two runs where no context is open (the end of a
// match of its top-level contexts) what follows depends only on the text (its search starts
// there afresh). So a colouring that starts at such a place before an edit gives the runs the
// colouring before gave up to the edit, and once it reaches such a place of the colouring before
// past the edit (with the text around it unchanged) it gives the same runs from there on, which
// the line still has, moved with the edit. EditReach keeps both places far enough from the edit
// for a pattern's look-behind and look-ahead.
#include "TextLine.h"

#include "GapBuffer.h"
#include "PlainSplit.h"
#include "toolkit/RegEx.h"

#include <QElapsedTimer>
#include <algorithm>


void TextLine::dropColouring()
{
    if (m_extras)
        m_extras->colouring.reset();
}

void TextLine::cutLongWords(std::vector<TextWord> &words)
{
    const auto tooLong = [](const TextWord &w) { return w.Type == Text && w.Length() > LongestWord; };
    if (std::none_of(words.begin(), words.end(), tooLong))
        return;
    std::vector<TextWord> pieces;
    pieces.reserve(words.size() + 64);
    for (const TextWord &w : words) {
        if (!tooLong(w)) {
            pieces.push_back(w);
            continue;
        }
        for (TextPos at = 0; at < w.Length(); at += LongestWord)
            pieces.emplace_back(w.Offset() + at, std::min(LongestWord, w.Length() - at), w.Type, w.styleNumber());
    }
    words.swap(pieces);
}

void TextLine::setWordsAndWidths(std::span<const TextWord> words, std::unique_ptr<float[]> widths)
{
    setWords(words);
    if (m_wordCount == words.size() && widths) // setWords cuts no word already cut
        installWidths(std::move(widths));
}

void TextLine::installWidths(std::unique_ptr<float[]> widths)
{
    Measured &m = measured();
    m.widths = std::move(widths);
    m.starts.assign(m_wordCount / BlockWords + 1, 0.0);
    m.startsKnown = 1;
    m.roughFrom = 0;
    m.unknownFrom = m_wordCount;
    m.unknownTo = 0;
    for (size_t i = 0; i < m_wordCount; ++i) {
        if (m.widths[i] == -1) {
            m.unknownFrom = std::min(m.unknownFrom, i);
            m.unknownTo = i + 1;
        }
    }
    if (m.unknownFrom >= m.unknownTo)
        m.unknownFrom = m.unknownTo = 0;
}

void TextLine::wideWordsChanged()
{
    std::vector<TextWord> &wide = m_extras->wide;
    m_words.wide = wide.empty() ? nullptr : wide.data();
    m_wordCount = quint32(wide.size());
}

void TextLine::spliceWideWords(size_t from, size_t to, std::span<const TextWord> words, std::span<const float> widths)
{
    const size_t old = m_wordCount;
    const size_t count = old - (to - from) + words.size();
    Measured *m = m_extras && m_extras->measured.widths ? &m_extras->measured : nullptr;
    std::vector<TextWord> &wide = extras().wide;
    if (to - from == words.size()) {
        std::copy(words.begin(), words.end(), wide.begin() + qsizetype(from));
    } else {
        wide.erase(wide.begin() + qsizetype(from), wide.begin() + qsizetype(to));
        wide.insert(wide.begin() + qsizetype(from), words.begin(), words.end());
    }
    if (m) {
        if (count == old) {
            std::copy(widths.begin(), widths.end(), m->widths.get() + from);
        } else {
            auto kept = std::make_unique_for_overwrite<float[]>(count);
            std::copy(m->widths.get(), m->widths.get() + from, kept.get());
            std::copy(widths.begin(), widths.end(), kept.get() + from);
            std::copy(m->widths.get() + to, m->widths.get() + old, kept.get() + from + words.size());
            m->widths = std::move(kept);
        }
    }
    wideWordsChanged();
    if (!m)
        return;
    m->starts.resize(count / BlockWords + 1);
    m->startsKnown = std::min<size_t>(m->startsKnown, from / BlockWords + 1);
    m->roughFrom = std::min(m->roughFrom, from);
    // Words without a width: those of the splice, and those after it moved by the difference.
    size_t unknownFrom = count;
    size_t unknownTo = 0;
    const auto include = [&](size_t a, size_t b) {
        if (a < b) {
            unknownFrom = std::min(unknownFrom, a);
            unknownTo = std::max(unknownTo, b);
        }
    };
    if (m->unknownFrom < m->unknownTo) {
        include(std::min(m->unknownFrom, from), std::min(m->unknownTo, from));
        const auto moved = [&](size_t i) { return i + count - old; };
        if (m->unknownTo > to)
            include(moved(std::max(m->unknownFrom, to)), moved(m->unknownTo));
    }
    for (size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] == -1)
            include(from + i, from + i + 1);
    }
    if (unknownFrom >= unknownTo)
        unknownFrom = unknownTo = 0;
    m->unknownFrom = unknownFrom;
    m->unknownTo = unknownTo;
}

// -- words that move with the text ---------------------------------------------------------------

void TextLine::shiftWideWords(size_t from, TextPos delta)
{
    for (size_t i = from; i < m_wordCount; ++i) {
        TextWord &w = m_words.wide[i];
        w = TextWord(w.Offset() + delta, w.Length(), w.Type, w.styleNumber());
    }
}

void TextLine::noteReplaced(TextPos position, TextPos removed, TextPos inserted, const GapBuffer &buffer)
{
    const TextPos delta = inserted - removed;
    const TextPos before = Length() - delta; // the table holds the new length already
    if (m_wideWords && m_wordCount > 0 && !HasPlaceholders() && before > 0) {
        // The words the edit touches, with those beside it that the new characters may join: from
        // the word that holds the character before the position to the one that holds the first
        // character after those removed. They become the plain split of their new text, in the
        // style of the first (the line's colouring follows), and are measured again.
        const size_t first = wordEndingAtOrAfter(std::max<TextPos>(position - 1, 0) + 1);
        const size_t last = wordEndingAtOrAfter(std::min(position + removed, before - 1) + 1);
        const TextPos from = wordAt(first).Offset();
        const TextPos to = wordAt(last).EndOffset() + delta;
        std::vector<TextWord> made;
        plainsplit::forEachPlainWord(buffer, Offset() + from, to - from, LongestWord, wordAt(first).styleNumber(),
                                     [&](const TextWord &w, const auto *) {
                                         made.emplace_back(from + w.Offset(), w.Length(), w.Type, w.styleNumber());
                                         return true;
                                     });
        const std::vector<float> unknown(made.size(), -1.f);
        spliceWideWords(first, last + 1, made, unknown);
        shiftWideWords(first + made.size(), delta);
    } else {
        InvalidateWords();
    }
    colouringFollowsEdit(position, removed, inserted, buffer);
}

void TextLine::colouringFollowsEdit(TextPos position, TextPos removed, TextPos inserted, const GapBuffer &buffer)
{
    LongColouring *c = m_extras ? m_extras->colouring.get() : nullptr;
    if (!c)
        return;
    const TextPos delta = inserted - removed;
    // The copy of the text follows the edit (characters that take two UTF-16 units make it read
    // again, and the line then coloured whole).
    if (!c->text.isNull()) {
        c->text.remove(position, removed);
        const QString text = buffer.getText(Offset() + position, inserted);
        if (std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isSurrogate(); }))
            c->text = QString();
        else
            c->text.insert(position, text);
    }
    if (m_wordCount == 0 || !m_wideWords)
        c->done = false; // no words to keep: the next colouring is the whole line's
    // Places after the edit move with the text; those inside what was removed go to its start.
    const auto moved = [&](TextPos at) { return at >= position + removed ? at + delta : std::min(at, position); };
    for (Checkpoint &cp : c->checkpoints)
        cp.at = moved(cp.at);
    if (c->editedFrom < 0) {
        c->editedFrom = position;
        c->editedTo = position + inserted;
    } else {
        c->editedFrom = std::min(moved(c->editedFrom), position);
        c->editedTo = std::max(moved(c->editedTo), position + inserted);
    }
    ColouringPass *pass = c->pass.get();
    if (!pass)
        return;
    if (position - EditReach < pass->from) {
        c->pass.reset(); // begun too near the edit: it begins again
        return;
    }
    if (position >= pass->resume.at + EditReach)
        return; // ahead of the pass: read when it gets there
    // Back to the last place of the pass far enough before the edit.
    size_t keep = pass->checkpoints.size();
    while (keep > 0 && pass->checkpoints[keep - 1].at > position - EditReach)
        --keep;
    if (keep == 0) {
        c->pass.reset();
        return;
    }
    const Checkpoint &back = pass->checkpoints[keep - 1];
    pass->resume = {back.at, back.open, back.opens};
    pass->words.resize(back.words);
    pass->placeholders.resize(back.placeholders);
    pass->checkpoints.resize(keep);
}

// -- colouring in parts --------------------------------------------------------------------------

void TextLine::startPass(LongColouring &c)
{
    auto pass = std::make_unique<ColouringPass>();
    if (c.done && highlighted && m_wordCount > 0 && m_wideWords && c.editedFrom >= 0) {
        // Again from the last place far enough before the first edit, to meet the colouring
        // before past the last.
        pass->again = true;
        const auto after = std::upper_bound(c.checkpoints.begin(), c.checkpoints.end(), c.editedFrom - EditReach,
                                            [](TextPos at, const Checkpoint &cp) { return at < cp.at; });
        if (after != c.checkpoints.begin()) {
            const Checkpoint &from = *(after - 1);
            pass->resume = {from.at, from.open, from.opens};
            pass->from = from.at;
            pass->keptCheckpoints = size_t(after - c.checkpoints.begin());
        }
    } else {
        c.done = false;
        c.checkpoints.clear();
    }
    c.pass = std::move(pass);
}

TextLine::Colouring TextLine::HighlightPart(SyntaxDefinition *definition, const GapBuffer &buffer,
                                            const HighlightContextPtr &startContext, QRgb textColor, qint64 budgetNs,
                                            HighlightContextPtr &end)
{
    if (!definition || Length() < LongLine) {
        end = Highlight(definition, buffer, startContext, textColor);
        return Colouring::Done;
    }
    std::unique_ptr<LongColouring> &held = extras().colouring;
    if (!held || held->definition != definition->serial() || held->start != startContext) {
        held = std::make_unique<LongColouring>();
        held->definition = definition->serial();
        held->start = startContext;
    }
    LongColouring &c = *held;
    if (c.text.size() != Length() + 1) // not read yet, or read before a change it did not follow
        c.text = QString();
    if (c.text.isNull()) {
        c.text.reserve(2 * Length() + 1); // the room the conversion asks for
        buffer.appendText(c.text, Offset(), Length());
        c.text.append(QLatin1Char('\r'));
        bool astral = false;
        if (!toolkit::RegEx::scanUtf16(c.text, astral) || astral) {
            // Its UTF-16 positions are not its characters': coloured whole.
            end = Highlight(definition, buffer, startContext, textColor);
            return Colouring::Done;
        }
    }
    if (!c.pass)
        startPass(c);
    ColouringPass &pass = *c.pass;

    QElapsedTimer clock;
    clock.start();
    int sinceClock = 0;
    bool outOfTime = false;
    qsizetype met = -1; // the checkpoint of the colouring before where this one met it
    size_t next = 0;    // the first of those checkpoints not behind the place reached
    TextPos lastPlace = pass.checkpoints.empty() ? pass.from : pass.checkpoints.back().at;
    const TextPos meetFrom = c.editedTo + EditReach;
    const TextPos lineEnd = Length();
    const SyntaxDefinition::ResumeBoundary boundary = [&](const SyntaxDefinition::Resume &r) {
        if (r.at > lineEnd)
            return false; // after the extra CR: the colouring ends there anyway
        if (r.at - lastPlace >= CheckpointEvery) {
            pass.checkpoints.push_back({r.at, r.open, r.opens, pass.words.size(), pass.placeholders.size()});
            lastPlace = r.at;
        }
        if (pass.again && r.at >= meetFrom) {
            while (next < c.checkpoints.size() && c.checkpoints[next].at < r.at)
                ++next;
            if (next < c.checkpoints.size() && c.checkpoints[next].at == r.at) {
                met = qsizetype(next);
                return true;
            }
        }
        if (++sinceClock >= 64) {
            sinceClock = 0;
            if (clock.nsecsElapsed() >= budgetNs) {
                outOfTime = true;
                return true;
            }
        }
        return false;
    };
    bool reachedEnd = false;
    try {
        reachedEnd = definition->HighlightWordsFrom(c.text, pass.resume, boundary, pass.words, pass.placeholders,
                                                    startContext);
    } catch (const toolkit::RegExException &) {
        // As Highlight(): a pattern that fails on the line leaves it plain, in the context it
        // started in.
        end = Highlight(definition, buffer, startContext, textColor);
        return Colouring::Done;
    }
    if (!reachedEnd && met < 0 && outOfTime)
        return Colouring::More;
    finishPass(c, *definition, met, reachedEnd);
    end = Context;
    return Colouring::Done;
}

void TextLine::finishPass(LongColouring &c, SyntaxDefinition &definition, qsizetype metAt, bool reachedEnd)
{
    ColouringPass &pass = *c.pass;
    if (reachedEnd)
        dropAppendedBreak(pass.words);
    cutLongWords(pass.words);
    // The line's words kept before the pass and after where it met the colouring before.
    const bool met = metAt >= 0;
    const TextPos metPlace = met ? c.checkpoints[size_t(metAt)].at : Length();
    const size_t before = pass.again ? firstWordFrom(pass.from) : 0;
    const size_t after = pass.again && met ? firstWordFrom(metPlace) : m_wordCount;
    // Widths go with the words kept, and with a new word that has the range, kind and font of a
    // measured word it replaces (the same characters: the edit made that word unmeasured).
    std::vector<float> newWidths(pass.words.size(), -1.f);
    const Measured *m = m_extras ? &m_extras->measured : nullptr;
    const bool hadWidths = m && m->widths;
    if (hadWidths) {
        const float *old = m->widths.get();
        size_t j = before;
        for (size_t i = 0; i < pass.words.size(); ++i) {
            const TextWord &w = pass.words[i];
            while (j < after && wordAt(j).Offset() < w.Offset())
                ++j;
            if (j >= after)
                break;
            const TextWord o = wordAt(j);
            const TextStyle &a = o.style();
            const TextStyle &b = w.style();
            if (o.Offset() == w.Offset() && o.Length() == w.Length() && o.Type == w.Type && a.bold == b.bold &&
                a.italic == b.italic)
                newWidths[i] = old[j];
        }
    }
    // Placeholders likewise.
    // Placeholders likewise.
    std::vector<TextPlaceholderPtr> placeholders;
    for (const TextPlaceholderPtr &p : Placeholders()) {
        if (pass.again && p->Offset() < pass.from)
            placeholders.push_back(p);
    }
    placeholders.insert(placeholders.end(), pass.placeholders.begin(), pass.placeholders.end());
    if (pass.again && met) {
        for (const TextPlaceholderPtr &p : Placeholders()) {
            if (p->Offset() >= metPlace)
                placeholders.push_back(p);
        }
    }
    // The places to start and stop at next time, and the context open at the end.
    std::vector<Checkpoint> checkpoints(c.checkpoints.begin(), c.checkpoints.begin() + qsizetype(pass.keptCheckpoints));
    for (Checkpoint &cp : pass.checkpoints) {
        cp.words = cp.placeholders = 0;
        checkpoints.push_back(std::move(cp));
    }
    if (pass.again && met) {
        const Checkpoint &at = c.checkpoints[size_t(metAt)];
        const qint64 later = c.endOpens - at.opens; // contexts that stayed open after it
        const qint64 shift = pass.resume.opens - at.opens;
        for (size_t i = size_t(metAt); i < c.checkpoints.size(); ++i) {
            Checkpoint cp = c.checkpoints[i];
            cp.opens += shift;
            checkpoints.push_back(std::move(cp));
        }
        if (later == 0) {
            c.endOpen = pass.resume.open;
            c.endOpens = pass.resume.opens;
        } else {
            c.endOpens += shift;
        }
    } else {
        c.endOpen = pass.resume.open;
        c.endOpens = pass.resume.opens;
    }
    c.checkpoints = std::move(checkpoints);

    if (before == 0 && after == m_wordCount && (m_wideWords || m_wordCount == 0)) {
        // The whole line's words: the pass's own are handed over, with the widths carried.
        std::unique_ptr<float[]> widths;
        if (hadWidths) {
            widths = std::make_unique_for_overwrite<float[]>(newWidths.size());
            std::copy(newWidths.begin(), newWidths.end(), widths.get());
        }
        Measured keptFor;
        if (m) {
            keptFor.wordsFont = m->wordsFont;
            keptFor.wordsSize = m->wordsSize;
            keptFor.invisibles = m->invisibles;
        }
        InvalidateWords();
        extras().wide.swap(pass.words);
        m_wideWords = true;
        wideWordsChanged();
        if (widths) {
            Measured &kept = measured();
            kept.wordsFont = keptFor.wordsFont;
            kept.wordsSize = keptFor.wordsSize;
            kept.invisibles = keptFor.invisibles;
            installWidths(std::move(widths));
        }
    } else if (m_wideWords) {
        spliceWideWords(before, after, pass.words, newWidths);
    } else {
        std::vector<TextWord> all;
        all.reserve(before + pass.words.size() + (m_wordCount - after));
        for (size_t i = 0; i < before; ++i)
            all.push_back(wordAt(i));
        all.insert(all.end(), pass.words.begin(), pass.words.end());
        for (size_t i = after; i < m_wordCount; ++i)
            all.push_back(wordAt(i));
        std::unique_ptr<float[]> widths;
        if (hadWidths) {
            widths = std::make_unique_for_overwrite<float[]>(all.size());
            const float *old = m->widths.get();
            std::copy(old, old + before, widths.get());
            std::copy(newWidths.begin(), newWidths.end(), widths.get() + before);
            std::copy(old + after, old + m_wordCount, widths.get() + before + newWidths.size());
        }
        setWordsAndWidths(all, std::move(widths));
    }
    if (!placeholders.empty() || m_extras->placeholders.size())
        extras().placeholders = std::move(placeholders);
    setLineSymbols(definition.ScanSymbols(c.text, c.text.size() - 1));
    Context = c.endOpen;
    highlighted = true;
    c.done = true;
    c.editedFrom = c.editedTo = -1;
    c.pass.reset();
}
