// The model plugged into the program: the start-up entries, the clipboard's context file name
// and the current FileMaker's language for the FileMaker strings.
#include "FileMakerTestSupport.h"

#include "app/AppServices.h"
#include "clipboard/FileMakerLink.h"
#include "filemaker/FileMakerServices.h"
#include "strings/QBXLAT.h"

using namespace fmtest;

namespace {

class ServicesTest : public ModelTest {};

} // namespace

TEST_F(ServicesTest, StartUpInstallsTheModelTheListenerAndTheLinks)
{
    AppServices services;
    FileMakerServices::install(services);
    VEX::resetForTests();
    vexDB::resetForTests();
    NotificationCenterModule::resetForTests();

    // The start-up steps, in the application's order.
    services.vexIniProperties();
    services.vexInitialiseCache();
    services.vexInitWorkSpace();
    ASSERT_TRUE(services.listenForQuillboxHelper());
    EXPECT_TRUE(NotificationCenterModule::observerFor(VEX::kReportNotificationName));
    EXPECT_FALSE(services.listenForQuillboxHelper()); // one listener, ever
    EXPECT_TRUE(vexDB::db());
    ASSERT_TRUE(VEX::vexAXChecker());
    FileMakerAutomation::delayVersionPluginCheck = true;
    services.activateAllFileMakers();
    EXPECT_FALSE(FileMakerAutomation::delayVersionPluginCheck);

    // The recorder's source window is the current FileMaker's context file, and the window
    // identification speaks the current FileMaker's language.
    QBXLAT::AppLanguageSource language = QBXLAT::setCurrentAppLanguageSource(nullptr);
    QBXLAT::setCurrentAppLanguageSource(language);
    ASSERT_TRUE(language);
    EXPECT_EQ(FileMakerLink::instance().contextFileName(), QString());
    EXPECT_EQ(language(), std::nullopt);
    const std::shared_ptr<FileMakerApp> app = activeFileMaker(501);
    ASSERT_TRUE(app);
    EXPECT_EQ(language(), std::optional<QString>(QString()));
    // A report through the channel as the bus hands it over.
    centre->deliver(platform::Notification{VEX::kReportNotificationName, QStringLiteral("501"),
                                           docWindowReport(3, QStringLiteral("Invoices"), {{"language", "de"}}), 501});
    EXPECT_EQ(FileMakerLink::instance().contextFileName(), QStringLiteral("Invoices"));
    EXPECT_EQ(language(), std::optional<QString>(QStringLiteral("de")));
    apps->terminate(501);
    EXPECT_EQ(FileMakerLink::instance().contextFileName(), QString());

    FileMakerLink::install(nullptr);
    QBXLAT::setCurrentAppLanguageSource(nullptr);
}
