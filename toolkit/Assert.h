// QB_ASSERT: a soft assertion with a recovery action.
//
//   QB_ASSERT(row >= 0 && row < rowCount(), return QVariant());
//
// When the condition fails, the failed condition and its file:line go to stderr and the action
// runs (a return, a break, a fallback assignment), so a user survives a broken precondition.
// When the environment variable QB_FATAL_ASSERTS is 1 (the tests set it) the program aborts
// instead, so a broken precondition never passes a test run unnoticed.
//
// The macro is an if-else, not wrapped in do-while, on purpose: `return`, `break` and
// `continue` in the action act on the caller's function or loop. Because of that it is two
// statements: give it braces when it is the body of an if, else or loop.
#pragma once

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace toolkit::detail {

[[gnu::cold]] inline void assertionFailed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "QB_ASSERT: \"%s\" failed in %s:%d\n", condition, file, line);
    std::fflush(stderr);
    if (qEnvironmentVariableIntValue("QB_FATAL_ASSERTS") == 1)
        std::abort();
}

} // namespace toolkit::detail

#define QB_ASSERT(cond, action)                                                 \
    if (Q_LIKELY(cond)) {                                                       \
    } else {                                                                    \
        ::toolkit::detail::assertionFailed(#cond, __FILE__, __LINE__);          \
        action;                                                                 \
    }                                                                           \
    do {                                                                        \
    } while (0)
