// The calculation behind each keystroke, in nanoseconds per call: reading a field, rounding,
// the two result formats, the whole update (four field texts in, seven texts out) and, for
// comparison with it, one save of the settings file.

#include "core/number_text.h"
#include "core/pricing.h"
#include "settings/settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace tarvello;

void parse_number_bench(benchmark::State& state)
{
    const QString text = QStringLiteral("1_234.56");
    for (auto _ : state)
        benchmark::DoNotOptimize(parse_number(text));
}
BENCHMARK(parse_number_bench)->Name("parse_number");

void round2_bench(benchmark::State& state)
{
    // Values that vary, so the compiler cannot fold the call.
    const std::array values{142.857142, 2.675, -0.001, 1234567.891};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(round2(values[i++ % values.size()]));
}
BENCHMARK(round2_bench)->Name("round2");

void format_fixed2_bench(benchmark::State& state)
{
    double value = 172.857;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(format_fixed2(value));
    }
}
BENCHMARK(format_fixed2_bench)->Name("format_fixed2");

void format_shortest_bench(benchmark::State& state)
{
    double value = 30.46;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(format_shortest(value));
    }
}
BENCHMARK(format_shortest_bench)->Name("format_shortest");

void keystroke_calculation_bench(benchmark::State& state)
{
    const QString costo = QStringLiteral("100"), comision = QStringLiteral("30"),
                  iva = QStringLiteral("21"), descuento = QStringLiteral("5");
    for (auto _ : state)
        benchmark::DoNotOptimize(price(read_price_inputs(costo, comision, iva, descuento)));
}
BENCHMARK(keystroke_calculation_bench)->Name("keystroke_calculation");

void save_settings_bench(benchmark::State& state)
{
    const QTemporaryDir directory;
    const QString path = QDir(directory.path()).filePath(settings_file_name);
    for (auto _ : state)
        save_settings({30, 21, 0}, path);
}
BENCHMARK(save_settings_bench)->Name("save_settings")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
