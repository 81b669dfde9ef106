// QB_ASSERT: the recovery action runs when asserts are soft; the program aborts when they are
// fatal (as the test main makes them).
#include "toolkit/Assert.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

int guardedIndex(int row, int rowCount)
{
    QB_ASSERT(row >= 0 && row < rowCount, return -1);
    return row;
}

// Makes asserts soft for one scope.
class SoftAsserts {
public:
    SoftAsserts() : m_saved(qgetenv("QB_FATAL_ASSERTS")) { qputenv("QB_FATAL_ASSERTS", "0"); }
    ~SoftAsserts() { qputenv("QB_FATAL_ASSERTS", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

TEST(AssertTest, SoftAssertRunsTheRecoveryAction)
{
    SoftAsserts soft;
    EXPECT_EQ(guardedIndex(2, 5), 2);
    EXPECT_EQ(guardedIndex(7, 5), -1);

    int recovered = 0;
    for (int i = 0; i < 4; ++i) {
        QB_ASSERT(i % 2 == 0, ++recovered; continue);
    }
    EXPECT_EQ(recovered, 2);
}

TEST(AssertDeathTest, FatalAssertAbortsWithFileAndLine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(qEnvironmentVariableIntValue("QB_FATAL_ASSERTS"), 1);
    EXPECT_DEATH(guardedIndex(9, 5), "QB_ASSERT: \"row >= 0 && row < rowCount\" failed in .*AssertTest.cpp:[0-9]+");
}
