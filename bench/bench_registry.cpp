// Reads of the registry and ini stores: served from memory while the file is
// unchanged (one stat per read), against a full re-read of the file.
#include "platform/inifile.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace corvala;

namespace {
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

RegistryFile& filledRegistry()
{
    static RegistryFile* store = [] {
        auto* s = new RegistryFile(HKEY_LOCAL_MACHINE, folder().filePath("HKLM.reg"));
        for (int k = 0; k < 30; ++k)
            for (int v = 0; v < 10; ++v)
                s->setValue(QStringLiteral("Software\\Key%1").arg(k), QStringLiteral("Value%1").arg(v),
                            RegValue::string(QStringLiteral("text %1").arg(v)));
        return s;
    }();
    return *store;
}
}  // namespace

static void RegistryReadFromMemory(benchmark::State& state)
{
    RegistryFile& store = filledRegistry();
    for (auto _ : state)
        benchmark::DoNotOptimize(store.value(QStringLiteral("software\\key29"), QStringLiteral("value9")));
}
BENCHMARK(RegistryReadFromMemory);

static void RegistryReadWithFreshStore(benchmark::State& state)
{
    filledRegistry();
    for (auto _ : state) {
        RegistryFile fresh(HKEY_LOCAL_MACHINE, folder().filePath("HKLM.reg"));
        benchmark::DoNotOptimize(fresh.value(QStringLiteral("software\\key29"), QStringLiteral("value9")));
    }
}
BENCHMARK(RegistryReadWithFreshStore);

static void IniReadFromMemory(benchmark::State& state)
{
    IniFile ini(folder().filePath("Flex.ini"));
    for (int i = 0; i < 40; ++i)
        ini.writeInteger(QStringLiteral("Flex"), QStringLiteral("Key%1").arg(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.readInteger(QStringLiteral("flex"), QStringLiteral("key39"), 0));
}
BENCHMARK(IniReadFromMemory);

BENCHMARK_MAIN();
