// RegExCode: what RegEx and RegExSearch share beneath their interfaces: the compiled pattern
// (cached by pattern and options), one bounded match call, and the exception a failed call
// raises. Not for other callers.
//
// Every match call runs under PCRE2's match and depth limits (and a heap limit for the
// interpreter), so one call ends in bounded work: a pattern that backtracks without end fails
// with an error rather than holding the program. A call that fails so is an error, never
// "no match".
#pragma once

#include "toolkit/RegEx.h"

#include <QString>
#include <QStringView>
#include <memory>

namespace toolkit::regexcode {

struct Compiled {
    void *code = nullptr; // pcre2_code_16
    // Machine code is made at the first search, not with the pattern: the definitions loaded as
    // the program starts compile dozens of patterns that may never be searched with.
    enum class Jit { Untried, Made, Unavailable } jit = Jit::Untried;
    int captureCount = 0;
    qsizetype minLength = 0; // no match is shorter (characters)
    // PCRE2's map of the code units a match can start with (256 bits, a unit above 255 counted
    // as 255); null when PCRE2 keeps none for the pattern (one known first unit, an anchor).
    const quint8 *startBits = nullptr;
    QString pattern;
    QString error;  // why the pattern does not compile, as the exception says it
    QString reason; // ...and PCRE2's own words for it
    ~Compiled();
};

// The compiled pattern, shared through a process-wide cache (main thread only). Anchored: a
// match must start at the search start (a separate compiled form, so that the JIT serves it).
[[nodiscard]] std::shared_ptr<Compiled> compiled(const QString &pattern, const RegExOptions &options,
                                                 bool anchored = false);

// Raises the pattern's compile error, if it has one.
void requireValid(const Compiled &code);

// One match call on valid UTF-16 (checked by the caller) from start16: PCRE2's answer, the
// number of groups set (> 0) or PCRE2_ERROR_NOMATCH; any other failure raises RegExException.
// matchData: a pcre2_match_data_16 with room for the pattern's groups.
int match(Compiled &code, QStringView subject, qsizetype start16, bool notEmptyAtStart, void *matchData);

// The exception for a search that ran out of its budget, for callers that bound a run of calls.
[[nodiscard]] RegExException tooMuchWork(const QString &pattern);

} // namespace toolkit::regexcode
