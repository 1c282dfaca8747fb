// Reads of the registry and ini stores: served from memory while the file is
// unchanged (one stat per read), against a full re-read of the file; and the
// first read of a large registry file.
#include "platform/inifile.h"
#include "platform/registry.h"

#include <benchmark/benchmark.h>

#include <QFile>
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

namespace {
// A .reg file of `keys` keys with two values each, or of one key with `keys`
// values: reading either must grow in proportion to its size.
QByteArray largeRegFile(int keys, bool oneKey)
{
    QByteArray text = "Windows Registry Editor Version 5.00\n\n";
    if (oneKey)
        text += "[HKEY_LOCAL_MACHINE\\Software\\Wide]\n";
    for (int k = 0; k < keys; ++k) {
        if (oneKey) {
            text += "\"Value" + QByteArray::number(k) + "\"=dword:0000002a\n";
            continue;
        }
        text += "[HKEY_LOCAL_MACHINE\\Software\\Maker\\Key" + QByteArray::number(k) + "]\n";
        text += "\"Name\"=\"text " + QByteArray::number(k) + "\"\n\"Count\"=dword:0000002a\n\n";
    }
    return text;
}

void readLargeFile(benchmark::State& state, bool oneKey)
{
    const int keys = int(state.range(0));
    const QString path = folder().filePath(QStringLiteral("Large%1%2.reg").arg(keys).arg(oneKey));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(largeRegFile(keys, oneKey));
    file.close();
    for (auto _ : state) {
        RegistryFile fresh(HKEY_LOCAL_MACHINE, path);
        benchmark::DoNotOptimize(fresh.keyExists(QStringLiteral("software\\maker\\key7")));
    }
    state.SetComplexityN(keys);
}
}  // namespace

static void RegistryReadManyKeys(benchmark::State& state)
{
    readLargeFile(state, false);
}
BENCHMARK(RegistryReadManyKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

static void RegistryReadManyValuesOfOneKey(benchmark::State& state)
{
    readLargeFile(state, true);
}
BENCHMARK(RegistryReadManyValuesOfOneKey)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// One value written to a file of many keys: only its key is turned into text
// again, the file is not read again; what grows with the file is the write.
static void RegistryWriteOneValueToALargeFile(benchmark::State& state)
{
    const int keys = int(state.range(0));
    const QString path = folder().filePath(QStringLiteral("Write%1.reg").arg(keys));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(largeRegFile(keys, false));
    file.close();
    RegistryFile store(HKEY_LOCAL_MACHINE, path);
    quint32 n = 0;
    // The first write reads the file and turns every key into text once.
    store.setValue(QStringLiteral("Software\\Maker\\Key7"), QStringLiteral("Count"), RegValue::dword(n));
    for (auto _ : state)
        store.setValue(QStringLiteral("Software\\Maker\\Key7"), QStringLiteral("Count"), RegValue::dword(++n));
    state.SetComplexityN(keys);
}
BENCHMARK(RegistryWriteOneValueToALargeFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A start on a file holding a 50 MB value: the value is refused on reading.
static void RegistryFirstReadOfAFileWithA50MbValue(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("Huge.reg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Maker]\n\"Huge\"=\""
               + QByteArray(50 * 1024 * 1024, 'x') + "\"\n\"Small\"=dword:00000001\n");
    file.close();
    for (auto _ : state) {
        RegistryFile fresh(HKEY_LOCAL_MACHINE, path);
        benchmark::DoNotOptimize(fresh.value(QStringLiteral("software\\maker"), QStringLiteral("small")));
    }
}
BENCHMARK(RegistryFirstReadOfAFileWithA50MbValue)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
