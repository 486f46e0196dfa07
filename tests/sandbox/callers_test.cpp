// The callers of the box: a teacher's own user rather than root, a marker that runs boxes
// from several threads at once, and a caller killed while its box runs.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "box_fixture.h"
#include "sandbox.h"

namespace {

using boxTest::boxFixture;
using sandbox::limitHit;
using sandbox::runRecord;

// A teacher's own user makes the box as it is, without the change to nobody: the process limit
// is still the box's own.
TEST_F(boxFixture, WorksForACallerThatIsNotRoot) {
  compile("children.c",
          "#include <stdio.h>\n#include <unistd.h>\n"
          "int main(void) { int made = 0; pid_t child;\n"
          "  while ((child = fork()) > 0) ++made;\n"
          "  if (child == 0) for (;;) pause();\n"
          "  printf(\"%d\\n\", made); return 0; }\n",
          "children");
  sandbox::limits limit = boxTest::smallLimits();
  const sandbox::policy run = policyFor(limit, {"/box/children"});
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(result[0]);
    // The work folder belongs to nobody already when the test runs as root.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
         ::setresuid(65534, 65534, 65534) != 0)) {
      ::_exit(3);
    }
    const runRecord record = sandbox::runInBox(run);
    const std::string said = std::to_string(record.started) + " " +
                             std::to_string(static_cast<int>(record.limit)) + " " +
                             record.standardOutput + record.trouble;
    [[maybe_unused]] const ssize_t written = ::write(result[1], said.data(), said.size());
    ::_exit(0);
  }
  ::close(result[1]);
  std::string said;
  char buffer[256];
  for (ssize_t got; (got = ::read(result[0], buffer, sizeof buffer)) > 0;) said.append(buffer, got);
  ::close(result[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::istringstream in(said);
  int started = 0;
  int limitNumber = -1;
  int made = -1;
  in >> started >> limitNumber >> made;
  EXPECT_EQ(started, 1) << said;
  EXPECT_EQ(limitNumber, static_cast<int>(limitHit::none)) << said;
  EXPECT_GE(made, 1) << said;
  EXPECT_LT(made, limit.processes) << said;
}

// A marker with jobs runs boxes from several threads at once: a short run ends when it ends,
// not when a long one started beside it does.
TEST_F(boxFixture, RunsBoxesAtOnceFromThreads) {
  const std::string otherFolder = sandbox::makeBoxFolder("");
  sandbox::policy longRun = policyFor(sandbox::limits{}, {"/bin/sh", "-c", "sleep 2; echo long"});
  longRun.workFolder = otherFolder;
  runRecord longRecord;
  std::atomic<bool> longEnded = false;
  std::thread beside([&] {
    longRecord = sandbox::runInBox(longRun);
    longEnded = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const runRecord shortRecord =
      sandbox::runInBox(policyFor(sandbox::limits{}, {"/bin/sh", "-c", "echo short"}));
  const bool longStillRunning = !longEnded;
  beside.join();
  sandbox::removeBoxFolder(otherFolder);
  EXPECT_EQ(shortRecord.standardOutput, "short\n") << shortRecord.trouble;
  EXPECT_LT(shortRecord.wallSeconds, 1.0);
  EXPECT_TRUE(longStillRunning);
  EXPECT_EQ(longRecord.standardOutput, "long\n") << longRecord.trouble;
}

// A caller killed while its box runs takes the box with it: nothing of it is left after 2 s.
TEST_F(boxFixture, EndsWithACallerThatIsKilled) {
  const std::string program = "orphan" + std::to_string(::getpid());
  compile("orphan.c",
          "#include <unistd.h>\n"
          "int main(void) { if (fork() == 0) setsid(); for (;;) pause(); }\n",
          program);
  const sandbox::policy run = policyFor(sandbox::limits{}, {"/box/" + program});
  const pid_t caller = ::fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) {
    sandbox::runInBox(run);
    ::_exit(0);
  }
  const auto started = std::chrono::steady_clock::now();
  while (boxTest::processesNamed(program).size() < 2 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(boxTest::processesNamed(program).size(), 2U);
  ::kill(caller, SIGKILL);
  int status = 0;
  ::waitpid(caller, &status, 0);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(boxTest::processesNamed(program), std::vector<int>{});
}

}  // namespace
