// FileMaker strings: one dictionary lookup (done once or more per rendered script step), filling
// the three dictionaries from the database (each start and each change of language), and
// building the populate script from the program's data table (each time the database opens).
#include "BenchSupport.h"
#include "strings/DBEngineDictionary.h"
#include "strings/FMStringsDictionary.h"
#include "strings/FMStrsScript.h"
#include "strings/QBXLAT.h"
#include "strings/ScriptStepRowsDictionary.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A strings database in a home of its own, built once for all the benchmarks of this file.
void ensureStringsDatabase()
{
    static std::unique_ptr<BenchHome> home;
    if (home)
        return;
    home = std::make_unique<BenchHome>();
    home->useAsDataHome();
    QBXLAT::setLanguageSource([] { return QStringLiteral("en"); });
    QBXLAT::initialize();
}

void BM_FMStringsDictionaryLookup(benchmark::State &state)
{
    ensureStringsDatabase();
    (void)ScriptStepRowsDictionary::GetString(1); // filled outside the loop
    const qint64 ids[] = {1, 68, 89, 141, 2, 162};  // hits, a miss and a NULL text
    size_t i = 0;
    for (auto _ : state) {
        QString text = ScriptStepRowsDictionary::GetString(ids[i++ % std::size(ids)]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_FMStringsDictionaryLookup);

void BM_FMStringsFillDictionaries(benchmark::State &state)
{
    ensureStringsDatabase();
    for (auto _ : state) {
        ScriptStepRowsDictionary::RePopulateDictionary();
        DBEngineDictionary::RePopulateDictionary();
        FMStringsDictionary::RePopulateDictionary();
    }
    state.counters["entries"] = double(ScriptStepRowsDictionary::instance()->strings.count()
                                       + DBEngineDictionary::instance()->strings.count()
                                       + FMStringsDictionary::instance()->strings.count());
}
BENCHMARK(BM_FMStringsFillDictionaries)->Unit(benchmark::kMicrosecond);

void BM_FMStringsBuildScript(benchmark::State &state)
{
    for (auto _ : state) {
        QString script = FMStrsScript::build();
        benchmark::DoNotOptimize(script);
    }
}
BENCHMARK(BM_FMStringsBuildScript)->Unit(benchmark::kMicrosecond);

} // namespace
