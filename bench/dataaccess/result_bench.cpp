// The background result against the sandbox server, one run of each figure:
//
//   first page   a 1,000,000-row result: from starting a process until its first rows are out,
//                for a process that executes through TResultDataSet and for `mariadb --quick`
//                (the client's streaming mode); target: ours at most 1.5 times the client's
//   cancel       SELECT SLEEP(30) stopped with TResultDataSet::Stop: from the call until the
//                result reports the statement stopped; target: under 0.5 s
//   scroll       paging through a narrow result up to row 100,000 as a grid would: the
//                process's peak resident memory; target: under 100 MB
//
//   source <(scripts/sandbox env) && bench_dataaccess_result
#include "dataaccess/result_dataset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vantor;

extern char** environ;

namespace {

const char* const MillionRows =
    "SELECT f.film_id, f.title, fa.actor_id FROM film f CROSS JOIN film_actor fa LIMIT 1000000";
const char* const NarrowRows = "SELECT seq FROM seq_1_to_3000000";

std::string Env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

TStringList SandboxParams() {
  TStringList params;
  params.SetValue("HostName", "localhost");
  params.SetValue("UnixSocket", QString::fromStdString(Env("VANTOR_DB_SOCKET")));
  params.SetValue("Database", "sakila");
  params.SetValue("User_Name", QString::fromStdString(Env("VANTOR_DB_USER", "vantor")));
  params.SetValue("Password", QString::fromStdString(Env("VANTOR_DB_PASSWORD", "vantor")));
  return params;
}

bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::usleep(200);
  }
  return true;
}

long PeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  const QRegularExpression line(QStringLiteral("^VmHWM:\\s*(\\d+) kB"),
                                QRegularExpression::MultilineOption);
  return line.match(QString::fromLatin1(status.readAll())).captured(1).toLong();
}

// The child of the first-page figure: prints the first page's first row, as a client prints
// its first rows, and leaves without waiting for the rest.
int FirstPage(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TResultDataSet result;
  result.Execute(SandboxParams(), QString::fromLatin1(MillionRows));
  if (!WaitFor([&] { return !result.Running(); }) || !result.Active())
    return 1;
  std::printf("%s\t%s\n", qPrintable(result.RecordValue(1, 0).toString()),
              qPrintable(result.RecordValue(1, 1).toString()));
  std::fflush(stdout);
  std::_Exit(0);
}

// Milliseconds from starting args until the first bytes on its standard output; the child is
// killed then.
double UntilFirstOutput(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    std::exit(1);
  std::vector<char*> argv;
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    std::exit(1);
  }
  close(pipeFds[1]);
  char buffer[1];
  const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(pipeFds[0]);
  posix_spawn_file_actions_destroy(&actions);
  if (got != 1) {
    std::fprintf(stderr, "%s printed nothing\n", argv[0]);
    std::exit(1);
  }
  return ms;
}

// The child of the scroll figure, in a process of its own so that its peak is its own.
int Scroll(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TResultDataSet result;
  result.Execute(SandboxParams(), QString::fromLatin1(NarrowRows));
  if (!WaitFor([&] { return !result.Running(); }) || !result.Active())
    return 1;
  while (result.RecordCount() < 100000 && result.CanFetchMore()) {
    result.FetchMore();
    if (!WaitFor([&] { return !result.Running(); }))
      return 1;
  }
  std::printf("%d %ld\n", result.RecordCount(), PeakKiB());
  return 0;
}

double CancelOnce() {
  TResultDataSet result;
  bool cancelled = false;
  QObject::connect(&result, &TResultDataSet::Failed,
                   [&](const QString&, int, bool, bool wasCancelled) { cancelled = wasCancelled; });
  result.Execute(SandboxParams(), QStringLiteral("SELECT SLEEP(30)"));
  // Well inside the statement.
  WaitFor([] { return false; }, 300);
  QElapsedTimer timer;
  timer.start();
  result.Stop();
  if (!WaitFor([&] { return !result.Running(); }, 40000) || !cancelled) {
    std::fprintf(stderr, "the statement was not stopped\n");
    std::exit(1);
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--first-page")
    return FirstPage(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "--scroll")
    return Scroll(argc, argv);
  if (Env("VANTOR_DB_SOCKET").empty()) {
    std::fprintf(stderr, "VANTOR_DB_SOCKET is unset: scripts/sandbox start && "
                         "source <(scripts/sandbox env)\n");
    return 1;
  }
  const std::vector<std::string> client{"mariadb",
                                        "--no-defaults",
                                        "--quick",
                                        "--batch",
                                        "--socket=" + Env("VANTOR_DB_SOCKET"),
                                        "--user=" + Env("VANTOR_DB_USER", "vantor"),
                                        "--password=" + Env("VANTOR_DB_PASSWORD", "vantor"),
                                        "--database=sakila",
                                        std::string("--execute=") + MillionRows};
  UntilFirstOutput(client); // warms the server
  const double ours = UntilFirstOutput({"/proc/self/exe", "--first-page"});
  const double theirs = UntilFirstOutput(client);
  std::printf("first page of 1,000,000 rows (process start to first rows out)\n");
  std::printf("  TResultDataSet      %8.1f ms\n", ours);
  std::printf("  mariadb --quick     %8.1f ms\n", theirs);
  std::printf("  ratio               %8.2f (target: at most 1.5)\n", ours / theirs);

  {
    QCoreApplication app(argc, argv);
    std::vector<double> cancels;
    for (int i = 0; i < 5; ++i)
      cancels.push_back(CancelOnce());
    std::sort(cancels.begin(), cancels.end());
    std::printf("cancel of SELECT SLEEP(30), 5 runs\n");
    std::printf("  fastest %.1f ms, median %.1f ms, slowest %.1f ms (target: under 500 ms)\n",
                cancels.front(), cancels[2], cancels.back());
  }

  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return 1;
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  char self[] = "/proc/self/exe";
  char scroll[] = "--scroll";
  char* scrollArgs[] = {self, scroll, nullptr};
  if (posix_spawn(&pid, self, &actions, nullptr, scrollArgs, environ) != 0)
    return 1;
  close(pipeFds[1]);
  char line[64] = {};
  const ssize_t got = read(pipeFds[0], line, sizeof line - 1);
  int status = 0;
  waitpid(pid, &status, 0);
  close(pipeFds[0]);
  posix_spawn_file_actions_destroy(&actions);
  int rows = 0;
  long peak = 0;
  if (got <= 0 || std::sscanf(line, "%d %ld", &rows, &peak) != 2) {
    std::fprintf(stderr, "the scroll run failed\n");
    return 1;
  }
  std::printf("paging a narrow result to row %d\n", rows);
  std::printf("  peak resident memory %.1f MiB (target: under 100 MB)\n", peak / 1024.0);
  return 0;
}
