// The box with ordinary programs: what a run record says, what the box holds and what it does
// not, the compilers and Python in it, the files a program leaves, a box that cannot be made,
// and the check of hostile probes.
#include "sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "box_fixture.h"

namespace {

using boxTest::boxFixture;
using sandbox::limitHit;
using sandbox::runRecord;

struct runCase {
  std::string name;
  std::string script;  // for /bin/sh -c
  int exitStatus;
  int signal;
  std::string standardOutput;
  std::string standardError;
};

void PrintTo(const runCase& run, std::ostream* out) { *out << run.name; }

class plainRun : public boxFixture, public testing::WithParamInterface<runCase> {};

TEST_P(plainRun, IsReportedAsItEnded) {
  const runCase& run = GetParam();
  const runRecord record =
      sandbox::runInBox(policyFor(sandbox::limits{}, {"/bin/sh", "-c", run.script}));
  ASSERT_TRUE(record.started) << record.trouble;
  EXPECT_EQ(record.exitStatus, run.exitStatus);
  EXPECT_EQ(record.signal, run.signal);
  EXPECT_EQ(record.standardOutput, run.standardOutput);
  EXPECT_EQ(record.outputBytes, run.standardOutput.size());
  EXPECT_EQ(record.standardError, run.standardError);
  EXPECT_EQ(record.limit, limitHit::none);
  EXPECT_EQ(record.trouble, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, plainRun,
    testing::Values(runCase{"Exits", "echo hello; exit 3", 3, 0, "hello\n", ""},
                    runCase{"ExitsZero", "printf 'a\\0b'", 0, 0, std::string("a\0b", 3), ""},
                    runCase{"WritesStandardError", "echo oops >&2", 0, 0, "", "oops\n"},
                    runCase{"IsKilled", "echo before; kill -TERM $$", -1, SIGTERM, "before\n", ""},
                    runCase{"ReadsNothingFromStandardInput", "cat; echo end", 0, 0, "end\n", ""},
                    // What bubblewrap says where it cannot make a box, said by a program.
                    runCase{"SaysWhatTheBoxWouldSay",
                            "echo \"bwrap: Can't mount proc\" >&2; exit 1", 1, 0, "",
                            "bwrap: Can't mount proc\n"},
                    runCase{"ProgramNotFound", "exec /box/missing", 127, 0, "",
                            "/bin/sh: 1: exec: /box/missing: not found\n"}),
    [](const testing::TestParamInfo<runCase>& info) { return info.param.name; });

// A line of the output of a script, split at spaces.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> all;
  for (std::string word; in >> word;) all.push_back(word);
  std::sort(all.begin(), all.end());
  return all;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

TEST_F(boxFixture, HoldsOnlyWhatItLists) {
  const runRecord record = sandbox::runInBox(
      policyFor(sandbox::limits{},
                {"/bin/sh", "-c",
                 "echo $(ls -A /); echo $(ls -A /etc); echo $(ls -A /box); echo $(env | sort);"
                 "id -u; echo $(tail -n +3 /proc/net/dev | cut -d: -f1); echo $(ls /proc | grep -c "
                 "'^[0-9]')"}));
  ASSERT_TRUE(record.started) << record.trouble;
  const std::vector<std::string> lines = linesOf(record.standardOutput);
  ASSERT_EQ(lines.size(), 7U) << record.standardOutput;
  EXPECT_EQ(words(lines[0]), (std::vector<std::string>{"bin", "box", "dev", "etc", "lib", "lib64",
                                                       "proc", "sbin", "tmp", "usr"}));
  EXPECT_EQ(words(lines[1]), std::vector<std::string>{"ld.so.cache"});
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(words(lines[3]), (std::vector<std::string>{"HOME=/box", "LANG=C.UTF-8",
                                                       "PATH=/usr/local/bin:/usr/bin:/bin",
                                                       "PWD=/box", "TMPDIR=/tmp"}));
  // The box's user is nobody when the caller is root, the caller's own user otherwise.
  EXPECT_EQ(lines[4], std::to_string(::geteuid() == 0 ? 65534 : ::geteuid()));
  EXPECT_EQ(words(lines[5]), std::vector<std::string>{"lo"});
  // bubblewrap's first process, the shell, and the commands of the line.
  EXPECT_LE(std::stoi(lines[6]), 5);
}

struct compilerCase {
  std::string name;
  std::string sourceName;
  std::string source;
  std::vector<std::string> compiler;  // empty: run by the interpreter
};

void PrintTo(const compilerCase& language, std::ostream* out) { *out << language.name; }

class compiledProgram : public boxFixture, public testing::WithParamInterface<compilerCase> {};

// Each program prints the first word of the numbers file, copied into the box, and tries to
// change it.
TEST_P(compiledProgram, RunsOnTheCopiedNumbersFile) {
  const compilerCase& language = GetParam();
  std::vector<std::string> command;
  if (language.compiler.empty()) {
    writeFile(language.sourceName, language.source);
    command = {"/usr/bin/python3", "/box/" + language.sourceName};
  } else {
    compile(language.sourceName, language.source, "program", language.compiler);
    command = {"/box/program"};
  }
  const std::string numbers = folder + ".numbers";
  std::ofstream(numbers) << "0.25 0.5\n";
  sandbox::policy run = policyFor(sandbox::limits{}, command);
  run.readOnlyFiles = {{numbers, "/box/Lumaro_part1_rn.txt"}};
  const runRecord record = sandbox::runInBox(run);
  std::ifstream kept(numbers);
  const std::string after((std::istreambuf_iterator<char>(kept)), {});
  ::unlink(numbers.c_str());
  ASSERT_TRUE(record.started) << record.trouble;
  EXPECT_EQ(record.standardOutput, "0.25\nread-only\n") << record.standardError;
  EXPECT_EQ(record.exitStatus, 0);
  EXPECT_EQ(after, "0.25 0.5\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, compiledProgram,
    testing::Values(
        compilerCase{
            "C",
            "main.c",
            "#include <stdio.h>\n"
            "int main(void) { FILE *in = fopen(\"Lumaro_part1_rn.txt\", \"r\");\n"
            "  char word[32]; if (!in || fscanf(in, \"%31s\", word) != 1) return 1;\n"
            "  printf(\"%s\\n\", word);\n"
            "  puts(fopen(\"Lumaro_part1_rn.txt\", \"a\") ? \"writable\" : \"read-only\");\n"
            "  return 0; }\n",
            {"/usr/bin/gcc", "-std=gnu17", "-O2"}},
        compilerCase{"Cplusplus",
                     "main.cpp",
                     "#include <fstream>\n#include <iostream>\n#include <string>\n"
                     "int main() { std::ifstream in(\"Lumaro_part1_rn.txt\"); std::string word;\n"
                     "  if (!(in >> word)) return 1; std::cout << word << '\\n';\n"
                     "  std::ofstream out(\"Lumaro_part1_rn.txt\", std::ios::app);\n"
                     "  std::cout << (out ? \"writable\" : \"read-only\") << '\\n'; }\n",
                     {"/usr/bin/g++", "-std=gnu++20", "-O2"}},
        compilerCase{"Python",
                     "main.py",
                     "with open('Lumaro_part1_rn.txt') as numbers:\n"
                     "    print(numbers.read().split()[0])\n"
                     "try:\n    open('Lumaro_part1_rn.txt', 'a')\n    print('writable')\n"
                     "except OSError:\n    print('read-only')\n",
                     {}}),
    [](const testing::TestParamInfo<compilerCase>& info) { return info.param.name; });

// A source that includes an endless device makes the compiler take memory until its limit; the
// compiler says so itself when it is refused one allocation that is too large.
TEST_F(boxFixture, CompilesAnEndlessIncludeWithinItsLimits) {
  writeFile("endless.c", "#include \"/dev/zero\"\nint main(void) { return 0; }\n");
  sandbox::limits limit = sandbox::compilerLimits();
  limit.cpuSeconds = 2;
  limit.memoryBytes = 256 << 20;
  const runRecord record = sandbox::runInBox(policyFor(
      limit, {"/usr/bin/gcc", "-std=gnu17", "-O2", "-o", "/box/endless", "/box/endless.c"}));
  ASSERT_TRUE(record.started) << record.trouble;
  EXPECT_NE(record.exitStatus, 0);
  EXPECT_NE(record.limit, limitHit::wall) << record.standardError;
  EXPECT_LE(record.wallSeconds, 1.5 * limit.cpuSeconds);
}

// What a program leaves in its work folder is read without following it anywhere.
TEST_F(boxFixture, LeftFilesAreReadOnlyWhenTheyAreFilesOfTheFolder) {
  const runRecord record = sandbox::runInBox(policyFor(
      sandbox::limits{}, {"/bin/sh", "-c",
                          "ln -s /etc/shadow P3A.txt; mkfifo fifo; mkdir folder;"
                          "printf 'line one\\nline two\\n' > P3B.txt; ln P3B.txt hard.txt"}));
  ASSERT_TRUE(record.started) << record.trouble;
  struct readCase {
    std::string name;
    bool read;
    std::string content;
  };
  for (const readCase& file :
       {readCase{"P3A.txt", false, ""}, readCase{"fifo", false, ""}, readCase{"folder", false, ""},
        readCase{"..", false, ""}, readCase{"../etc", false, ""}, readCase{"missing", false, ""},
        readCase{"P3B.txt", true, "line one\nline two\n"},
        readCase{"hard.txt", true, "line one\nline two\n"}}) {
    SCOPED_TRACE(file.name);
    std::string content = "before";
    EXPECT_EQ(sandbox::readBoxFile(folder, file.name, 1 << 20, content), file.read);
    EXPECT_EQ(content, file.content);
  }
  std::string cut;
  EXPECT_TRUE(sandbox::readBoxFile(folder, "P3B.txt", 4, cut));
  EXPECT_EQ(cut, "line");
}

// Folders without rights and folders nested deeper than a descriptor each could reach.
TEST_F(boxFixture, RemovesAWorkFolderWhateverItHolds) {
  const runRecord record = sandbox::runInBox(policyFor(
      sandbox::limits{},
      {"/bin/sh", "-c",
       "mkdir -p closed/inner && touch closed/inner/file && chmod 000 closed/inner closed;"
       "d=deep; for n in $(seq 40); do mkdir $d || break; d=$d/d; done; touch $d/last"}));
  ASSERT_TRUE(record.started) << record.trouble;
  sandbox::removeBoxFolder(folder);
  struct stat status {};
  EXPECT_NE(::stat(folder.c_str(), &status), 0);
  folder.clear();
}

struct troubleCase {
  std::string name;
  std::vector<std::string> command;
  std::vector<sandbox::readOnlyFile> readOnlyFiles;
  std::string path;  // PATH for the run, when not the test's own
  std::string trouble;
};

void PrintTo(const troubleCase& trouble, std::ostream* out) { *out << trouble.name; }

// Each is found before a box is made, or is bubblewrap's own, so these run where no box can be.
class boxTrouble : public boxTest::folderFixture,
                   public testing::WithParamInterface<troubleCase> {};

TEST_P(boxTrouble, IsReportedWithoutARun) {
  const troubleCase& trouble = GetParam();
  sandbox::policy run = policyFor(sandbox::limits{}, trouble.command);
  run.readOnlyFiles = trouble.readOnlyFiles;
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", trouble.path.empty() ? path.c_str() : trouble.path.c_str(), 1);
  const runRecord record = sandbox::runInBox(run);
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(record.started);
  EXPECT_EQ(record.trouble.substr(0, trouble.trouble.size()), trouble.trouble) << record.trouble;
}

INSTANTIATE_TEST_SUITE_P(
    Table, boxTrouble,
    testing::Values(
        troubleCase{"NoCommand", {}, {}, "", "no program to run"},
        troubleCase{"NoBubblewrap", {"/bin/true"}, {}, "/nonexistent", "bwrap not found"},
        troubleCase{"MissingFile",
                    {"/bin/true"},
                    {{"/nonexistent/numbers", "/box/in"}},
                    "",
                    "cannot read /nonexistent/numbers"},
        // bubblewrap cannot put a file into the box's /proc; the box is not made.
        troubleCase{"BoxNotMade", {"/bin/true"}, {{"/dev/null", "/proc/in"}}, "", "bwrap: "}),
    [](const testing::TestParamInfo<troubleCase>& info) { return info.param.name; });

TEST_F(boxFixture, CheckFindsEveryProbeContained) {
  const sandbox::sandboxCheck check = sandbox::checkSandbox();
  EXPECT_TRUE(check.works) << check.report << check.fix;
  EXPECT_EQ(check.fix, "");
  for (const std::string probe :
       {"fork bomb", "endless loop", "flood of output", "memory until refused",
        "reading the host's files", "writing outside the box", "connecting to the host's loopback",
        "many files"}) {
    EXPECT_NE(check.report.find(probe + ": contained ("), std::string::npos) << check.report;
  }
}

// Where no box can be made, the check says why and what to do; without bubblewrap anywhere, and
// as it is where this machine makes none (the fresh-root tests' chroot).
TEST(sandboxCheck, SaysWhatToDoWhereNoBoxCanBeMade) {
  const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  ::setenv("PATH", "/nonexistent", 1);
  const sandbox::sandboxCheck withoutBubblewrap = sandbox::checkSandbox();
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(withoutBubblewrap.works);
  EXPECT_EQ(withoutBubblewrap.report,
            "box: cannot be made: bwrap not found: install the package "
            "bubblewrap\n");
  EXPECT_EQ(withoutBubblewrap.fix, "install the package bubblewrap (apt-get install bubblewrap)");
  if (!boxTest::boxTrouble().empty() && boxTest::boxTrouble() != "gcc is not installed") {
    const sandbox::sandboxCheck here = sandbox::checkSandbox();
    EXPECT_FALSE(here.works);
    EXPECT_EQ(here.report.rfind("box: cannot be made: ", 0), 0U) << here.report;
    EXPECT_NE(here.fix, "");
  }
}

}  // namespace
