// Speed and scaling of the core: rendering and building large select lists, parsing typical
// and very large statements.
//
// Run (see the README):
//   build/bench/bench_core --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//     --benchmark_report_aggregates_only=true
// Compare the /100000 rows with the /10000 rows: the work grows ten times. Interleaving the
// repetitions lets both sizes of a pair share whatever else the machine was doing meanwhile.

#include "core/block_cache.h"
#include "core/mysql_parser.h"
#include "typical_mix.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace vantor;

namespace {

constexpr int kItemsPerTable = 100;

// The fastest repetition, the one least disturbed by whatever else the machine runs: on a
// shared virtual machine the larger cases of a pair vary by a tenth or more between runs.
double Fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

// Frees a model outside the timing, all of it. glibc keeps small freed blocks in fast lists
// and merges them only on the next large request, which would be the next iteration's copy of
// the text: the freeing of the last model, which the benchmarks leave out, would be timed
// there, growing with the model faster than the model itself. A large request made here
// merges them while the timing is paused.
template <class TRoot> void FreeUntimed(benchmark::State& state, std::unique_ptr<TRoot>& root) {
  state.PauseTiming();
  root.reset();
  void* large = std::malloc(std::size_t{1} << 20);
  benchmark::DoNotOptimize(large);
  std::free(large);
  state.ResumeTiming();
}

// items select items spread over items/100 tables joined in a chain, a few conditions and
// sort entries.
std::unique_ptr<TVnSelectParser> BuildModel(int items) {
  auto root = NewParser<TVnSelectParser>();
  const int tableCount = items / kItemsPerTable;
  std::vector<TVnTableDef*> tables;
  for (int t = 0; t < tableCount; ++t) {
    TVnTableDef* table = root->TableDefs().Add();
    table->SetName("table_" + std::to_string(t));
    table->SetAlias("t" + std::to_string(t));
    tables.push_back(table);
    if (t > 0) {
      TVnJoinDef* join = tables[t - 1]->Joins().Add();
      join->SetLeftField("id");
      join->SetRightTable(table->Alias());
      join->SetRightField("parent_id");
    }
  }
  for (int i = 0; i < items; ++i) {
    TVnFieldDef* field = tables[i % tableCount]->Fields().Add();
    if (i % 10 == 9) {
      field->SetName("SUM");
      field->SetKind(fkFunction);
      TVnFunctionDef* arg = field->Args().Add();
      arg->SetName("amount");
      arg->SetKind(fkField);
    } else {
      field->SetName("col" + std::to_string(i % 50));
      field->SetKind(fkField);
    }
  }
  for (int c = 0; c < 4; ++c) {
    TVnCriterion* criterion = root->WhereItems().Add();
    criterion->Left().SetName("t0.col" + std::to_string(c));
    criterion->Left().SetKind(fkField);
    criterion->Args().Add()->SetName(std::to_string(c));
  }
  root->OrderByItems().AddItem("t0.col1", true);
  return root;
}

void BM_Render(benchmark::State& state) {
  auto root = BuildModel(static_cast<int>(state.range(0)));
  root->Scanner().SetQuoteIdentifiers(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = root->GetScript();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Render)
    ->ComputeStatistics("min", Fastest)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// Adding field defs one at a time, each getting its unique output name.
void BM_AddFields(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto root = BuildModel(kItemsPerTable); // one table to start from
    state.PauseTiming();
    std::vector<TVnTableDef*> tables;
    for (int t = 0; t < items / kItemsPerTable; ++t) {
      TVnTableDef* table = root->TableDefs().Add();
      table->SetName("x" + std::to_string(t));
      tables.push_back(table);
    }
    state.ResumeTiming();
    for (int i = 0; i < items; ++i) {
      TVnFieldDef* field = tables[static_cast<std::size_t>(i) % tables.size()]->Fields().Add();
      field->SetName("col" + std::to_string(i % 50));
      field->SetKind(i % 10 == 9 ? fkFunction : fkField);
    }
    benchmark::DoNotOptimize(root->TableDefs().FieldCount());
    FreeUntimed(state, root);
  }
}
BENCHMARK(BM_AddFields)
    ->ComputeStatistics("min", Fastest)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

} // namespace

// ---------------------------------------------------------------------------------------------
// Parsing

namespace {

// Three joins, ten select items with an aggregate, four conditions, ORDER BY and LIMIT.
const char* const kTypicalStatement =
    "SELECT \r\n"
    "  `f`.`film_id`,\r\n  `f`.`title`,\r\n  `f`.`release_year`,\r\n  `f`.`rating`,\r\n"
    "  `c`.`name` AS `category`,\r\n  `a`.`first_name`,\r\n  `a`.`last_name`,\r\n"
    "  `l`.`name` AS `language`,\r\n  `f`.`length`,\r\n  COUNT(`fa`.`actor_id`) AS `actors`\r\n"
    "FROM\r\n  `film` `f` \r\n"
    "  INNER JOIN `film_actor` `fa` ON (`f`.`film_id` = `fa`.`film_id`)\r\n"
    "  INNER JOIN `language` `l` ON (`f`.`language_id` = `l`.`language_id`) \r\n"
    "  INNER JOIN `actor` `a` ON (`fa`.`actor_id` = `a`.`actor_id`)\r\n"
    "WHERE\r\n  (`f`.`length` BETWEEN 60 AND 120) AND \r\n  (`f`.`rating` IN ('PG', 'G')) AND \r\n"
    "  (`a`.`last_name` LIKE 'S%') AND \r\n  (`f`.`release_year` >= 2005)\r\n"
    "GROUP BY\r\n  `f`.`film_id`\r\n"
    "ORDER BY\r\n  `f`.`title`,\r\n  `actors` DESC\r\nLIMIT 20, 10";

void BM_ParseAndRenderTypical(benchmark::State& state) {
  auto root = NewParser<TVnMySelectParser>();
  const std::string text = kTypicalStatement;
  for (auto _ : state) {
    root->SetSQL(text);
    std::string rendered = root->GetScript();
    benchmark::DoNotOptimize(rendered);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndRenderTypical)->ComputeStatistics("min", Fastest);

// What a designer pays to open a new statement: a fresh root (its scanner's word lists, the
// operators), the first parse and render of a typical statement, and freeing the root again.
void BM_NewRootParseAndRender(benchmark::State& state) {
  const std::string text = kTypicalStatement;
  for (auto _ : state) {
    auto root = NewParser<TVnMySelectParser>();
    root->SetSQL(text);
    std::string rendered = root->GetScript();
    benchmark::DoNotOptimize(rendered);
  }
}
BENCHMARK(BM_NewRootParseAndRender)->ComputeStatistics("min", Fastest);

// items select items over items/100 tables joined in a chain.
std::string LargeStatement(int items) {
  const int tables = items / kItemsPerTable;
  std::string text = "SELECT ";
  for (int i = 0; i < items; ++i) {
    if (i > 0)
      text += ",\r\n  ";
    text += "t" + std::to_string(i % tables) + ".col" + std::to_string(i / tables);
  }
  text += "\r\nFROM\r\n  table_0 t0";
  for (int t = 1; t < tables; ++t)
    text += "\r\n  INNER JOIN table_" + std::to_string(t) + " t" + std::to_string(t) + " ON (t" +
            std::to_string(t - 1) + ".id = t" + std::to_string(t) + ".parent_id)";
  text += "\r\nWHERE\r\n  (t0.col1 > 5)\r\nORDER BY\r\n  t0.col2";
  return text;
}

void BM_ParseAndRenderLarge(benchmark::State& state) {
  const std::string text = LargeStatement(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto root = NewParser<TVnMySelectParser>();
    root->SetSQL(text);
    std::string rendered = root->GetScript();
    benchmark::DoNotOptimize(rendered);
    FreeUntimed(state, root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseAndRenderLarge)
    ->ComputeStatistics("min", Fastest)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Throughput on a mix of everyday statements, as a file of them fed to vantor-sql or a designer
// switching between its pages would see them: one root reads and writes them one by one.

const std::vector<std::string>& Mix() {
  static const std::vector<std::string> statements = bench::TypicalMix(1000);
  return statements;
}

std::int64_t MixBytes() {
  std::int64_t bytes = 0;
  for (const std::string& text : Mix())
    bytes += static_cast<std::int64_t>(text.size());
  return bytes;
}

template <bool render> void BM_TypicalMix(benchmark::State& state) {
  auto root = NewParser<TVnMySelectParser>();
  for (const std::string& text : Mix()) {
    try {
      root->SetSQL(text);
    } catch (const std::exception& error) {
      state.SkipWithError(("the core refuses a statement of the mix: " + text).c_str());
      return;
    }
  }
  for (auto _ : state)
    for (const std::string& text : Mix()) {
      root->SetSQL(text);
      if (render) {
        std::string rendered = root->GetScript();
        benchmark::DoNotOptimize(rendered);
      }
    }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * MixBytes());
  state.counters["statements"] = static_cast<double>(Mix().size());
}
BENCHMARK_TEMPLATE(BM_TypicalMix, true)
    ->Name("BM_TypicalMixParseAndRender")
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_TypicalMix, false)
    ->Name("BM_TypicalMixParse")
    ->ComputeStatistics("min", Fastest)
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Linearity: one statement per dimension, grown n times in that dimension alone. Each runs at
// three sizes ten times apart, so that a path that is quadratic in any one of them shows as a
// step of far more than ten.

std::string Numbered(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

// c0, c1, ... c(n-1), each between before and after.
std::string NumberedList(int n, std::string_view before = "", std::string_view after = "") {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0)
      text += ", ";
    text.append(before).append(Numbered("c", i)).append(after);
  }
  return text;
}

// n select items of one table.
std::string SelectItems(int n) {
  return "SELECT " + NumberedList(n) + " FROM t";
}

// n tables in the FROM list, each with an alias.
std::string FromTables(int n) {
  std::string text = "SELECT a0.x FROM ";
  for (int i = 0; i < n; ++i)
    text += (i > 0 ? ", " : "") + Numbered("t", i) + " " + Numbered("a", i);
  return text;
}

// A chain of n joins.
std::string JoinChain(int n) {
  std::string text = "SELECT a0.x FROM t0 a0";
  for (int i = 1; i <= n; ++i)
    text += " INNER JOIN " + Numbered("t", i) + " " + Numbered("a", i) + " ON (" +
            Numbered("a", i - 1) + ".id = " + Numbered("a", i) + ".pid)";
  return text;
}

// n GROUP BY entries.
std::string GroupByEntries(int n) {
  return "SELECT COUNT(*) AS n FROM t GROUP BY " + NumberedList(n);
}

// n ORDER BY entries.
std::string OrderByEntries(int n) {
  std::string text = "SELECT c0 FROM t ORDER BY ";
  for (int i = 0; i < n; ++i)
    text += (i > 0 ? ", " : "") + Numbered("c", i) + (i % 2 ? " DESC" : "");
  return text;
}

// n conditions in WHERE, joined by AND and OR.
std::string WhereConditions(int n) {
  std::string text = "SELECT c0 FROM t WHERE ";
  for (int i = 0; i < n; ++i)
    text += (i == 0 ? "" : i % 3 ? " AND " : " OR ") + Numbered("c", i) + " = " + std::to_string(i);
  return text;
}

// One call of n arguments.
std::string CallArguments(int n) {
  return "SELECT CONCAT(" + NumberedList(n) + ") AS joined FROM t";
}

// n select items that are calls of one argument each, as a report's column of totals is.
std::string AggregateItems(int n) {
  return "SELECT " + NumberedList(n, "SUM(", ")") + " FROM t";
}

// n select items that are calls of two arguments, a name and a value: ROUND(cN, 2).
std::string TwoArgumentCalls(int n) {
  return "SELECT " + NumberedList(n, "ROUND(", ", 2)") + " FROM t";
}

// n select items that are calls around calls: ROUND(AVG(cN), 2).
std::string NestedCalls(int n) {
  return "SELECT " + NumberedList(n, "ROUND(AVG(", "), 2)") + " FROM t";
}

// An IN list of n values.
std::string InValues(int n) {
  std::string text = "SELECT c0 FROM t WHERE c1 IN (";
  for (int i = 0; i < n; ++i)
    text += (i > 0 ? ", " : "") + std::to_string(i);
  return text + ")";
}

// A string value of n characters, with a quote and an escape now and then.
std::string LongString(int n) {
  std::string value;
  for (int i = 0; i < n; ++i)
    value += i % 100 == 99 ? "''" : i % 100 == 50 ? "\\n" : "x";
  return "SELECT c0 FROM t WHERE c1 = '" + value + "'";
}

template <std::string (*Statement)(int)> void BM_Dimension(benchmark::State& state) {
  const std::string text = Statement(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto root = NewParser<TVnMySelectParser>();
    root->SetSQL(text);
    std::string rendered = root->GetScript();
    benchmark::DoNotOptimize(rendered);
    FreeUntimed(state, root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}

#define VANTOR_DIMENSION(Statement)                                                                \
  BENCHMARK_TEMPLATE(BM_Dimension, Statement)                                                      \
      ->ComputeStatistics("min", Fastest)                                                          \
      ->Arg(1'000)                                                                                 \
      ->Arg(10'000)                                                                                \
      ->Arg(100'000)                                                                               \
      ->Unit(benchmark::kMillisecond)
VANTOR_DIMENSION(SelectItems);
VANTOR_DIMENSION(FromTables);
VANTOR_DIMENSION(JoinChain);
VANTOR_DIMENSION(GroupByEntries);
VANTOR_DIMENSION(OrderByEntries);
VANTOR_DIMENSION(WhereConditions);
VANTOR_DIMENSION(CallArguments);
VANTOR_DIMENSION(InValues);
VANTOR_DIMENSION(LongString);

// ---------------------------------------------------------------------------------------------
// Memory: what a parsed model of a statement of a megabyte or more keeps on the heap, as a
// multiple of the statement's text (the counter model_per_text).

#ifdef __GLIBC__
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}
#endif

template <std::string (*Statement)(int)> void BM_ModelMemory(benchmark::State& state) {
  const std::string text = Statement(static_cast<int>(state.range(0)));
  double perText = 0;
  for (auto _ : state) {
#ifdef __GLIBC__
    // Blocks the cache keeps are no part of the model: not those of earlier benchmarks...
    TVnBlockCache::ReleaseAll();
    const std::size_t before = HeapInUse();
#endif
    auto root = NewParser<TVnMySelectParser>();
    root->SetSQL(text);
#ifdef __GLIBC__
    TVnBlockCache::ReleaseAll(); // nor blocks the parse freed
    perText = static_cast<double>(HeapInUse() - before) / static_cast<double>(text.size());
#endif
    benchmark::DoNotOptimize(root);
  }
  state.counters["text_mb"] = static_cast<double>(text.size()) / 1e6;
  state.counters["model_per_text"] = perText;
}

#define VANTOR_MEMORY(Statement, size)                                                             \
  BENCHMARK_TEMPLATE(BM_ModelMemory, Statement)                                                    \
      ->Arg(size)                                                                                  \
      ->Iterations(1)                                                                              \
      ->Unit(benchmark::kMillisecond)
VANTOR_MEMORY(SelectItems, 150'000);
VANTOR_MEMORY(LargeStatement, 100'000); // qualified items over a chain of joined tables
VANTOR_MEMORY(FromTables, 80'000);
VANTOR_MEMORY(JoinChain, 25'000);
VANTOR_MEMORY(GroupByEntries, 150'000);
VANTOR_MEMORY(OrderByEntries, 150'000);
VANTOR_MEMORY(WhereConditions, 80'000);
VANTOR_MEMORY(CallArguments, 150'000);
VANTOR_MEMORY(InValues, 200'000);
VANTOR_MEMORY(AggregateItems, 100'000);
VANTOR_MEMORY(TwoArgumentCalls, 80'000);
VANTOR_MEMORY(NestedCalls, 60'000);
VANTOR_MEMORY(LongString, 1'000'000);

} // namespace

// Each iteration builds a model and frees it again. glibc hands a freed block back to the
// kernel once it is larger than a trim threshold, and that threshold moves with the sizes the
// process freed before. So the larger case of a pair can end up faulting its memory in afresh
// on every iteration while the smaller one reuses the heap; on a virtual machine that alone
// moves the ratio between 10x and 20x from one run to the next. Both sizes run on memory the
// process keeps, unless VANTOR_BENCH_DEFAULT_MALLOC is set.
int main(int argc, char** argv) {
#ifdef __GLIBC__
  if (!std::getenv("VANTOR_BENCH_DEFAULT_MALLOC")) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
  }
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
