// The main of every test executable: a temporary home for the whole run, then a Qt
// application (offscreen unless the test environment chose a platform), then GoogleTest.
#include "TestSupport.h"
#include "toolkit/DiskThread.h"
#include "toolkit/MessageBoxService.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A failed QB_ASSERT ends the run: tests never pass over a broken precondition.
    qputenv("QB_FATAL_ASSERTS", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qbtest::TempHome home; // lives for the whole run
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Orvenna");
    QApplication::setApplicationName("Quillbox 6");
    toolkit::MessageBoxService::setDefault(std::make_shared<toolkit::QtMessageBoxService>()); // as the program's
    const int result = RUN_ALL_TESTS();
    // The writes the last test left to the disk thread land in the run's home, before it goes.
    toolkit::DiskThread::finish();
    return result;
}
