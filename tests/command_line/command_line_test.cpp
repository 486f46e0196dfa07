// The marking of many files that backoff-explain and rtt-explain share, on checks that the
// programs cannot be made to give: a check ended by a signal, one that fails without a
// message, a message that does not name its file, one without end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "failure.h"
#include "file_marking.h"

namespace contention {
const char* const programName = "file_marking_test";
}

namespace {

struct marking {
  int exitStatus;
  std::string out;
};

// Marks the files in a child of the test, whose standard output goes into a file.
marking markInChild(const std::vector<std::string>& paths, const commandLine::fileCheck& check) {
  char outName[] = "/tmp/file-marking-XXXXXX";
  const int out = ::mkstemp(outName);
  EXPECT_GE(out, 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out, STDOUT_FILENO);
    std::_Exit(commandLine::markFiles(paths, check));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out);
  std::ifstream in(outName, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  ::unlink(outName);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, content.str()};
}

// A check of each file by its name: what a name asks for is what the check does.
int checkByName(const std::string& path) {
  if (path == "fails") contention::fail("fails:3: the third line is wrong");
  if (path == "fails-elsewhere") contention::fail("numbers: holds no numbers");
  if (path == "warns-then-fails") {
    contention::warn("fails-elsewhere:1: a warning first");
    return 1;
  }
  if (path == "killed") std::raise(SIGKILL);
  if (path == "silent") return 3;
  if (path == "endless") contention::fail("endless:1: " + std::string(1 << 20, 'x'));
  return 0;
}

TEST(FileMarking, EveryFileGetsItsLine) {
  const marking marked = markInChild(
      {"right", "fails", "fails-elsewhere", "warns-then-fails", "killed", "silent", "-", "a\nb"},
      checkByName);
  // The worst of the files': a check ended by a signal or with a status above 1 is trouble.
  EXPECT_EQ(marked.exitStatus, 2);
  EXPECT_EQ(marked.out,
            "right: OK\n"
            "fails:3: the third line is wrong\n"
            "fails-elsewhere: numbers: holds no numbers\n"
            "warns-then-fails: fails-elsewhere:1: a warning first\n"
            "killed: the check was ended by signal 9\n"
            "silent: the check ended with exit status 3 and no message\n"
            "standard input: OK\n"
            "'a'$'\\n''b': OK\n");
}

// Files that are right or wrong only: the worst is wrong, 1.
TEST(FileMarking, WrongIsExitStatusOne) {
  const marking marked = markInChild({"right", "fails"}, checkByName);
  EXPECT_EQ(marked.exitStatus, 1);
  EXPECT_EQ(marked.out, "right: OK\nfails:3: the third line is wrong\n");
}

// A FIFO or a device is not opened, which could wait without end: its line says why, and it
// is trouble; the files after it are marked.
TEST(FileMarking, FifoAndDeviceAreNotWaitedOn) {
  const std::string fifo = "/tmp/file-marking-fifo-" + std::to_string(::getpid());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const marking marked = markInChild({fifo, "/dev/null", "right"}, checkByName);
  ::unlink(fifo.c_str());
  EXPECT_EQ(marked.exitStatus, 2);
  EXPECT_EQ(marked.out, fifo +
                            ": not a regular file, which --brief does not wait on\n"
                            "/dev/null: not a regular file, which --brief does not wait on\n"
                            "right: OK\n");
}

TEST(FileMarking, AllRightIsExitStatusZero) {
  const marking marked = markInChild({"one", "two"}, checkByName);
  EXPECT_EQ(marked.exitStatus, 0);
  EXPECT_EQ(marked.out, "one: OK\ntwo: OK\n");
}

// A message of a megabyte is cut to what the marking keeps, 64 KiB with the program's name,
// and the files after it are still marked.
TEST(FileMarking, MessageWithoutEndIsCut) {
  const marking marked = markInChild({"endless", "right"}, checkByName);
  EXPECT_EQ(marked.exitStatus, 1);
  const std::string kept = std::string(contention::programName) + ": endless:1: ";
  const std::string line = "endless:1: " + std::string((1 << 16) - kept.size(), 'x') + "\n";
  EXPECT_EQ(marked.out, line + "right: OK\n");
}

}  // namespace
