// The STK oscillators that generate is compared with (native build only).
#pragma once

#include <vector>

#include "bench/bench_cases.h"

namespace corvane::bench {

std::vector<BenchCase> stkCases();

}  // namespace corvane::bench
