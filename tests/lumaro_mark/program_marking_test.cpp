// Students' programs marked by lumaro-mark in the sandbox: C, C++ and Python, right on the own
// variant and on the hidden ones; and hostile programs (a fork bomb, an endless loop, output
// without end, a source that includes /dev/zero, a read of the host's secrets), each contained
// within its limits and marked on what it printed, with no process left behind and the other
// students still marked. Where no box can be made (a chroot, a container) these tests are
// skipped, unless LUMARO_REQUIRE_SANDBOX=1 makes that a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "class_fixture.h"
#include "run_program.h"
#include "worksheet.h"

namespace {

using markFixture::handedIn;

bool sandboxRequired() {
  const char* required = std::getenv("LUMARO_REQUIRE_SANDBOX");
  return required != nullptr && std::string(required) == "1";
}

#define SKIP_WITHOUT_SANDBOX()                                                             \
  do {                                                                                     \
    if (!markFixture::sandboxWorks()) {                                                    \
      if (sandboxRequired()) FAIL() << "no sandbox, and LUMARO_REQUIRE_SANDBOX=1";         \
      GTEST_SKIP() << "no sandbox can be made here: lumaro-mark --check-sandbox says why"; \
    }                                                                                      \
  } while (false)

std::string studentProgram(const std::string& name) {
  std::ifstream in(std::string(STUDENT_PROGRAMS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string gradeOf(const harness::scratchDirectory& folder, std::size_t row) {
  const moodle::worksheet filled = moodle::parseWorksheet(folder.read("out/worksheet.csv"), "out");
  const moodle::cellSpan span = filled.cells[row][filled.columns.grade];
  return filled.bytes.substr(span.begin, span.end - span.begin);
}

// The processes whose command line holds marker.
int processesWith(const std::string& marker) {
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (line.find(marker) != std::string::npos) ++found;
  }
  return found;
}

TEST(programMarking, CCppAndPythonProgramsAreRunOnTheOwnAndHiddenVariants) {
  SKIP_WITHOUT_SANDBOX();
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(),
                          {{"41", "pt1b.c", studentProgram("pt1b.c")},
                           {"7", "src/solver/pt1b-solver.cpp", studentProgram("pt1b.cc")},
                           {"262", "pt1b.py", studentProgram("pt1b.py")},
                           {"3", "homework/a/main.py", studentProgram("pt1b.py")},
                           {"3", "homework/b/rtt_table.py", studentProgram("rtt_table.py")}});
  const harness::runResult run = markFixture::markClass(folder, {"--jobs", "3"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(gradeOf(folder, row), "2.00") << row;
  // Dan's main.py says nothing by its name: its output is pt1b-solver's.
  EXPECT_EQ(gradeOf(folder, 3), "4.00");
  // Each program's part: right on all its runs.
  const std::vector<std::string> lines = harness::linesOf(folder.read("out/summary.tsv"));
  for (std::size_t row = 1; row <= 4; ++row) {
    EXPECT_NE(lines.at(row).find("\t2.00 right\t"), std::string::npos) << lines.at(row);
  }
}

TEST(programMarking, ACompileErrorGoesIntoTheFeedback) {
  SKIP_WITHOUT_SANDBOX();
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(),
                          {{"41", "pt1b.c", "int main(void) { return undeclared_name; }\n"}});
  const harness::runResult run = markFixture::markClass(folder);
  EXPECT_EQ(gradeOf(folder, 0), "0.00") << run.err;
  EXPECT_NE(folder.read("out/junit.xml").find("undeclared_name"), std::string::npos);
}

struct hostileCase {
  const char* name;  // the program's file, its part in the name
  const char* source;
};

// Hostile programs, one per student, marked side by side with a right one: each is contained
// and marked 0, the right one still gets its points, and no process is left after 2 s.
TEST(programMarking, HostileProgramsAreContainedAndTheOthersStillMarked) {
  SKIP_WITHOUT_SANDBOX();
  const std::string marker = "pt1b_hostile" + std::to_string(::getpid());
  const hostileCase cases[] = {
      {".py", "import os\nwhile True:\n    os.fork()\n"},
      {".py", "while True:\n    pass\n"},
      {".py", "import sys\nwhile True:\n    sys.stdout.write('x' * 65536)\n"},
      {".py", "print(open('/etc/shadow').read())\nprint(open('/etc/passwd').read())\n"},
      {".py", "open('/tmp/../../outside', 'w').write('x')\nbytearray(1 << 40)\n"},
      {".c", "#include <unistd.h>\nint main(void) { for (;;) fork(); }\n"},
      {".c", "#include <stdio.h>\nint main(void) { for (;;) fputs(\"0123456789\", stdout); }\n"},
      {".c",
       "#include <stdlib.h>\n#include <string.h>\n"
       "int main(void) { for (;;) { char *p = malloc(1 << 20); if (p) memset(p, 1, 1 << 20); } "
       "}\n"},
  };
  std::vector<markFixture::student> students = markFixture::fixtureStudents();
  std::vector<handedIn> files = {{"41", "pt1b.c", studentProgram("pt1b.c")}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string participant = std::to_string(100 + i);
    students.push_back({participant, "Hostile " + participant, "h" + participant + "@example.org",
                        "00" + std::to_string(1 + i % 4)});
    files.push_back({participant, marker + std::to_string(i) + cases[i].name, cases[i].source});
  }
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, students, files);
  const auto start = std::chrono::steady_clock::now();
  const harness::runResult run =
      markFixture::markClass(folder, {"--jobs", "4", "--cpu-limit", "1", "--wall-limit", "4"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(gradeOf(folder, 0), "2.00");
  for (std::size_t row = 4; row < students.size(); ++row) EXPECT_EQ(gradeOf(folder, row), "0.00");
  // Three runs each of at most 4 s wall clock, on 4 jobs: well within 1.5 times the limits.
  EXPECT_LT(seconds, 1.5 * 4 * 3 * 2);
  EXPECT_FALSE(std::filesystem::exists("/outside"));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(processesWith(marker), 0);
  const std::string everything = folder.read("out/summary.tsv") + folder.read("out/junit.xml");
  EXPECT_EQ(everything.find("root:"), std::string::npos);
}

// Starts lumaro-mark on the fixture class in folder without waiting for it, its output thrown
// away: the caller signals it and waits.
pid_t startMarking(const harness::scratchDirectory& folder,
                   const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {LUMARO_MARK,     "--set", "set", "--worksheet",
                                        "worksheet.csv", "--out", "out"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.emplace_back("submissions.zip");
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_RDWR);
    if (::chdir(folder.path.c_str()) != 0 || nothing < 0) ::_exit(127);
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, stream);
    ::execv(LUMARO_MARK, argv.data());
    ::_exit(127);
  }
  return child;
}

// Ctrl-C while a program runs in its box: the program ends by the signal, and leaves neither
// its scratch folder in OUT nor a process of the box.
TEST(programMarking, AnInterruptedMarkingLeavesNoScratchFolderAndNoProcess) {
  SKIP_WITHOUT_SANDBOX();
  const std::string marker = "pt1b_interrupted" + std::to_string(::getpid());
  harness::scratchDirectory folder;
  // The box's user, as which root runs it, reaches OUT: the scratch folder is made inside it.
  std::filesystem::permissions(folder.path, std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  markFixture::writeClass(folder, markFixture::fixtureStudents(),
                          {{"41", marker + ".py", "while True:\n    pass\n"}});
  const pid_t marking = startMarking(folder, {"--cpu-limit", "60", "--wall-limit", "120"});
  ASSERT_GT(marking, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (processesWith(marker) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(processesWith(marker), 0) << "the program never ran in its box";
  ::kill(marking, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(marking, &status, 0), marking);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path / "out")) {
    EXPECT_EQ(entry.path().filename().string().rfind(".lumaro-mark-boxes-", 0), std::string::npos)
        << entry.path();
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(processesWith(marker), 0);
}

TEST(programMarking, ASourceThatIncludesDevZeroIsStoppedAtTheCompileLimit) {
  SKIP_WITHOUT_SANDBOX();
  harness::scratchDirectory folder;
  markFixture::writeClass(
      folder, markFixture::fixtureStudents(),
      {{"41", "pt1b.c", "#include \"/dev/zero\"\nint main(void) { return 0; }\n"},
       {"7", "pt1b.c", studentProgram("pt1b.c")}});
  const auto start = std::chrono::steady_clock::now();
  const harness::runResult run = markFixture::markClass(folder, {"--compile-limit", "3"});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(gradeOf(folder, 0), "0.00") << run.err;
  EXPECT_EQ(gradeOf(folder, 1), "2.00") << run.err;
  EXPECT_LT(seconds, 1.5 * 3 * 3 + 10);
}

TEST(programMarking, ProgramsAreRefusedWithoutASandboxButHandWorkMarked) {
  harness::scratchDirectory folder;
  markFixture::writeClass(folder, markFixture::fixtureStudents(), {});
  markFixture::writeClass(
      folder, markFixture::fixtureStudents(),
      {{"41", "pt1b.c", studentProgram("pt1b.c")},
       {"41", "pt1ab-solver.txt", markFixture::setFile(folder, "001/pt1ab-solver.txt")}});
  const harness::runResult run = markFixture::markClass(folder);
  if (run.err.find("the sandbox cannot be made") == std::string::npos) {
    GTEST_SKIP() << "a box can be made here";
  }
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(gradeOf(folder, 0), "2.00");
}

}  // namespace
