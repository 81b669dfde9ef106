/*
 * Compiles patterns into shared PCRE2 code objects and runs single, bounded match calls on them. A
 * caller first gets an entry from compiled(), which keeps an entry even for a malformed pattern,
 * so the error surfaces only when requireValid() or match() meets the null code. match() makes the
 * machine code on first use, tries it, and turns to the interpreter when there is none or its
 * stack runs out. Both paths use one match context that lives as long as the process, and an
 * outcome other than a match or PCRE2_ERROR_NOMATCH leaves as a RegExException.
 */
#include "toolkit/RegExCode.h"

// Must be defined before pcre2.h is included. Width 16 fits QString's own units, so text needs no
// conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QHash>

namespace toolkit::regexcode {

namespace {

// The bounds of one match call. The match limit is PCRE2's own default, which a search that
// does not run away never reaches; the JIT's stack may grow to 1 MiB before the interpreter
// takes over, which keeps its backtracking on the heap within the heap limit.
constexpr uint32_t MatchLimit = 10'000'000;
// Bounds nested backtracking in the interpreter; JIT code ignores this limit and the heap limit.
constexpr uint32_t DepthLimit = 1'000'000;
// Counted in KiB, so 64 * 1024 allows 64 MiB.
constexpr uint32_t HeapLimitKiB = 64 * 1024;
constexpr size_t JitStackMax = 1024 * 1024;

// The context and its JIT stack are shared by every call, so two matches must never run at the
// same time.
pcre2_match_context_16 *matchContext()
{
    static pcre2_match_context_16 *context = [] {
        pcre2_match_context_16 *made = pcre2_match_context_create_16(nullptr);
        pcre2_set_match_limit_16(made, MatchLimit);
        pcre2_set_depth_limit_16(made, DepthLimit);
        pcre2_set_heap_limit_16(made, HeapLimitKiB);
        // With a null callback PCRE2 takes the last argument as the stack itself. If the stack
        // cannot be made, the JIT keeps its small default one and deep searches reach the
        // interpreter sooner.
        if (pcre2_jit_stack_16 *stack = pcre2_jit_stack_create_16(32 * 1024, JitStackMax, nullptr))
            pcre2_jit_stack_assign_16(made, nullptr, stack);
        return made;
    }();
    return context;
}

quint32 flagsOf(const RegExOptions &o)
{
    quint32 flags = PCRE2_UTF;
    if (!o.caseSensitive)
        flags |= PCRE2_CASELESS;
    if (o.dotMatchAll)
        flags |= PCRE2_DOTALL;
    // Swaps the meaning of the quantifiers: "a*" becomes lazy and "a*?" greedy.
    if (!o.greedy)
        flags |= PCRE2_UNGREEDY;
    if (!o.treatTargetAsOneLine)
        flags |= PCRE2_MULTILINE;
    return flags;
}

// A negative result means an unknown error number or a buffer too short, and then the bare number
// has to do.
QString messageOf(int error)
{
    PCRE2_UCHAR16 buffer[256];
    if (pcre2_get_error_message_16(error, buffer, 256) < 0)
        return QStringLiteral("error %1").arg(error);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer));
}

auto code16(const Compiled &code)
{
    return static_cast<pcre2_code_16 *>(code.code);
}

} // namespace

// PCRE2 ignores null here, so the entry of a pattern that failed to compile needs no special case.
Compiled::~Compiled()
{
    pcre2_code_free_16(static_cast<pcre2_code_16 *>(code));
}

std::shared_ptr<Compiled> compiled(const QString &pattern, const RegExOptions &options, bool anchored)
{
    static QHash<QString, std::shared_ptr<Compiled>> cache;
    const quint32 flags = flagsOf(options) | (anchored ? PCRE2_ANCHORED : 0);
    // The flags are digits only, so the first colon ends them and no two pairs of flags and
    // pattern share a key.
    const QString key = QString::number(flags) + QLatin1Char(':') + pattern;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    auto made = std::make_shared<Compiled>();
    made->pattern = pattern;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    made->code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern.utf16()), PCRE2_SIZE(pattern.size()), flags,
                                  &error, &errorOffset, nullptr);
    if (!made->code) {
        made->reason = messageOf(error);
        made->error = QStringLiteral("The pattern \"%1\" is not a valid regular expression: %2 (at %3).")
                          .arg(pattern, made->reason)
                          .arg(qulonglong(errorOffset));
    } else {
        // Group 0 is not counted: "(a)(b)" gives 2, and match data needs one pair more.
        quint32 count = 0;
        pcre2_pattern_info_16(code16(*made), PCRE2_INFO_CAPTURECOUNT, &count);
        made->captureCount = int(count);
        quint32 minLength = 0;
        pcre2_pattern_info_16(code16(*made), PCRE2_INFO_MINLENGTH, &minLength);
        made->minLength = qsizetype(minLength);
        const quint8 *bits = nullptr;
        if (pcre2_pattern_info_16(code16(*made), PCRE2_INFO_FIRSTBITMAP, &bits) == 0)
            made->startBits = bits; // lives in the compiled code
    }
    // The definitions of a session use a few dozen patterns; a find field may feed many more.
    if (cache.size() > 2000)
        cache.clear();
    // Inserted after the clearing, so the new entry stays. Entries dropped there live on while a
    // search still holds their shared pointer.
    cache.insert(key, made);
    return made;
}

void requireValid(const Compiled &code)
{
    if (!code.code)
        throw RegExException(code.error);
}

// Carries PCRE2_ERROR_MATCHLIMIT whichever bound was hit, so handlers see one code for all of
// them.
RegExException tooMuchWork(const QString &pattern)
{
    return RegExException(QStringLiteral("The pattern \"%1\" needs more work than one search may take, so the search "
                                         "was stopped and nothing was changed. A more specific pattern (fewer repeats "
                                         "that can match the same text) finds its matches in time.")
                              .arg(pattern),
                          PCRE2_ERROR_MATCHLIMIT);
}

int match(Compiled &code, QStringView subject, qsizetype start16, bool notEmptyAtStart, void *matchData)
{
    requireValid(code);
    auto *data = static_cast<pcre2_match_data_16 *>(matchData);
    const auto *units = reinterpret_cast<PCRE2_SPTR16>(subject.utf16());
    const auto length = PCRE2_SIZE(subject.size());
    const quint32 options = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
    using Jit = Compiled::Jit;
    // The outcome is stored in the shared entry, so a failed attempt is not repeated and other
    // users of the pattern gain from a successful one.
    if (code.jit == Jit::Untried)
        code.jit = pcre2_jit_compile_16(code16(code), PCRE2_JIT_COMPLETE) == 0 ? Jit::Made : Jit::Unavailable;
    // Preset so that a pattern without machine code falls through to the interpreter below.
    int rc = PCRE2_ERROR_JIT_STACKLIMIT;
    if (code.jit == Jit::Made)
        rc = pcre2_jit_match_16(code16(code), units, length, PCRE2_SIZE(start16), options, data, matchContext());
    // A search too deep for the JIT's stack runs again in the interpreter.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match_16(code16(code), units, length, PCRE2_SIZE(start16), options | PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT,
                            data, matchContext());
    // A positive answer is the highest group set plus 1: "(a)|(b)" gives 2 on "a" and 3 on "b".
    if (rc > 0 || rc == PCRE2_ERROR_NOMATCH)
        return rc;
    switch (rc) {
    case PCRE2_ERROR_MATCHLIMIT:
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_NOMEMORY:
        throw tooMuchWork(code.pattern);
    case 0: // the match data is too small for the groups: a fault of the caller's
    default:
        throw RegExException(
            QStringLiteral("The search with the pattern \"%1\" failed: %2.").arg(code.pattern, messageOf(rc)), rc);
    }
}

} // namespace toolkit::regexcode
