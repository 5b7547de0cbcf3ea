/*
 * Stores each measured benchmark's mean iteration time in ms while the console reporter prints as
 * usual. print then reads those times through milliseconds() and shows each row against the
 * yardstick mean and the reference.
 */
#include "bench/ratio_table.h"

namespace bench {

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // Aggregate rows and failed runs are skipped. A repeated name overwrites the earlier time.
    if (run.error_occurred || run.run_type != Run::RT_Iteration) {
      continue;
    }
    // Dividing by the unit's multiplier gives seconds. For example, 2500000 ns / 1e9 = 0.0025 s,
    // times 1e3 gives 2.5 ms.
    timesMs[run.run_name.function_name] =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
  }
}

double RatioTable::milliseconds(const std::string& benchmark) const {
  const auto found = timesMs.find(benchmark);
  return found == timesMs.end() ? -1.0 : found->second;
}

void RatioTable::print(std::FILE* out, const std::vector<std::string>& yardsticks,
                       const std::string& reference, const std::vector<Row>& rows) const {
  double yardstick = 0.0;
  int measured = 0;
  std::fprintf(out, "\nyardstick:");
  for (const std::string& name : yardsticks) {
    const double ms = milliseconds(name);
    if (ms > 0.0) {
      std::fprintf(out, " %s %.3f ms;", name.c_str(), ms);
      yardstick += ms;
      ++measured;
    }
  }
  // Only yardsticks with a positive time enter the mean. With none of them, every row prints "-"
  // as its trivial ratio.
  if (measured == 0) {
    std::fprintf(out, " did not run, no ratios\n");
  } else {
    yardstick /= measured;
    std::fprintf(out, " mean %.3f ms = 1x\n", yardstick);
  }
  const double referenceMs = milliseconds(reference);

  std::fprintf(out, "\n%-44s %12s %12s %12s\n", "", "ms", "x trivial", "x steady");
  for (const Row& row : rows) {
    const double ms = milliseconds(row.benchmark);
    if (ms < 0.0) {
      std::fprintf(out, "%-44s %12s\n", row.label.c_str(), "not run");
      continue;
    }
    std::fprintf(out, "%-44s %12.1f", row.label.c_str(), ms);
    if (measured > 0) {
      std::fprintf(out, " %12.1f", ms / yardstick);
    } else {
      std::fprintf(out, " %12s", "-");
    }
    if (referenceMs > 0.0) {
      std::fprintf(out, " %12.2f\n", ms / referenceMs);
    } else {
      std::fprintf(out, " %12s\n", "-");
    }
  }
}

}  // namespace bench
