// RatioTable: Google Benchmark's console reporter that also keeps the time of every benchmark, so
// that the run can end with one table of its results as ratios to a yardstick measured in the same
// run. On a shared machine with a software renderer only such ratios compare between runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioTable : public benchmark::ConsoleReporter {
 public:
  struct Row {
    std::string benchmark;  // name as registered
    std::string label;      // what the table calls it
  };

  void ReportRuns(const std::vector<Run>& runs) override;

  // Mean time of one iteration in ms, or a negative number when the benchmark did not run (or
  // failed).
  double milliseconds(const std::string& benchmark) const;

  // The table: per row its time, its ratio to the mean of the yardstick benchmarks and its ratio
  // to the `reference` row. Rows that did not run print as such.
  void print(std::FILE* out, const std::vector<std::string>& yardsticks,
             const std::string& reference, const std::vector<Row>& rows) const;

 private:
  std::map<std::string, double> timesMs;
};

}  // namespace bench
