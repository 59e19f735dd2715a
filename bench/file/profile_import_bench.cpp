// Importing the largest profile that QLC+ ships (Novation Launch Control
// XL: 896 controls, 500 rows) as noteloom-cli import does it into an empty
// table, short of writing the file: read and check the profile, plan the
// rows beside the table, add them. scripts/bench.sh sets it beside
// BM_Load, loading a 500-row mapping file (mapping_file_bench.cpp).
//
//   BM_ImportProfile      read + plan + add
//   BM_ReadProfile        read and check the profile alone
//   BM_PlanProfileImport  plan and add the rows of a profile read once

#include "file/input_profile.h"
#include "file/profile_import.h"
#include "model/mapping_table.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const std::string kLargestProfile = "/usr/share/qlcplus/inputprofiles/Novation-LaunchControlXL.qxi";

void BM_ImportProfile(benchmark::State& state) {
  auto table = std::make_unique<MappingTable>();
  for (auto _ : state) {
    const ProfileRead read = ReadInputProfile(kLargestProfile);
    if (!read.ok) {
      state.SkipWithError("the profile does not read: is qlcplus-data installed?");
      break;
    }
    table->Clear();
    const ProfileImport plan = PlanProfileImport(read.profile, -1, *table);
    if (AddImportedRows(plan.rows, *table) != 500) state.SkipWithError("not 500 rows");
    benchmark::DoNotOptimize(plan.counts);
  }
}
BENCHMARK(BM_ImportProfile);

void BM_ReadProfile(benchmark::State& state) {
  for (auto _ : state) {
    const ProfileRead read = ReadInputProfile(kLargestProfile);
    if (!read.ok) {
      state.SkipWithError("the profile does not read: is qlcplus-data installed?");
      break;
    }
    benchmark::DoNotOptimize(read.profile.controls.data());
  }
}
BENCHMARK(BM_ReadProfile);

void BM_PlanProfileImport(benchmark::State& state) {
  const ProfileRead read = ReadInputProfile(kLargestProfile);
  if (!read.ok) {
    state.SkipWithError("the profile does not read: is qlcplus-data installed?");
    return;
  }
  auto table = std::make_unique<MappingTable>();
  for (auto _ : state) {
    table->Clear();
    const ProfileImport plan = PlanProfileImport(read.profile, -1, *table);
    benchmark::DoNotOptimize(AddImportedRows(plan.rows, *table));
  }
}
BENCHMARK(BM_PlanProfileImport);

}  // namespace

