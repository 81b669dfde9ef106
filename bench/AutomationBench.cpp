// The FileMaker automation's hot paths: reading a long list through Accessibility row by row
// (Manage Custom Functions of a solution with 1,000 functions, as each check of that window
// reads it), and typing a table occurrence's name key by key.
#include "filemaker/AXToolbox.h"
#include "filemaker/AppDriver.h"
#include "filemaker/OSXTypist.h"
#include "platform/Accessibility.h"
#include "platform/SyntheticInput.h"

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kPid = 4712;
constexpr int kRows = 1000;

using platform::AXNode;
using platform::AXValue;

// A window with a scroll area holding a table of kRows rows of three static texts.
struct FunctionList {
    std::shared_ptr<AXNode> root = std::make_shared<AXNode>(kPid, QStringLiteral("AXApplication"));

    FunctionList()
    {
        const auto window = root->append(QStringLiteral("AXWindow"));
        root->store(platform::ax::kFocusedWindow, AXValue::element(window));
        const auto table = window->append(QStringLiteral("AXScrollArea"))->append(QStringLiteral("AXTable"));
        for (int r = 0; r < kRows; ++r) {
            const auto row = table->append(QStringLiteral("AXRow"));
            for (const QString &text : {QStringLiteral("Function%1").arg(r), QStringLiteral("a; b; c"), QStringLiteral("All")})
                row->append(QStringLiteral("AXStaticText"))->store(platform::ax::kValue, AXValue::string(text));
        }
        platform::Accessibility::instance().setApplication(kPid, root);
    }
    ~FunctionList() { platform::Accessibility::instance().removeApplication(kPid); }
};

void BM_ReadCustomFunctionList(benchmark::State &state)
{
    const FunctionList list;
    AppDriver driver(kPid);
    for (auto _ : state) {
        const AXUIElementPtr window = driver.GetFocusedWindowElement();
        const CFArray rows = driver.QueryElementWithRoles(
            window, {QStringLiteral("AXScrollArea"), QStringLiteral("AXTable"), QStringLiteral("AXRow")}, false);
        qsizetype names = 0;
        for (const AXValue &item : rows) {
            const CFArray texts = driver.GetChildrenWithRole(AXToolbox::MakeAXUIElementWith(item), QStringLiteral("AXStaticText"), false);
            if (texts.size() == 3)
                names += AXToolbox::AXValueToString(AXToolbox::MakeAXUIElementWith(texts.first())->AttributeValue(platform::ax::kValue)).size();
        }
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadCustomFunctionList)->Unit(benchmark::kMillisecond);

void BM_TypeOccurrenceName(benchmark::State &state)
{
    OSXTypist::InitTyper();
    const QString name = QStringLiteral("Invoice Line Items (Archive 2017) - Customers");
    for (auto _ : state) {
        platform::SyntheticInput::instance().clearEvents();
        OSXTypist::Type(name);
    }
    state.SetItemsProcessed(state.iterations() * name.size());
}
BENCHMARK(BM_TypeOccurrenceName)->Unit(benchmark::kMicrosecond);

} // namespace
