// Golden tests of rtt-table: each runs the real program in a fresh directory and compares the
// tables it leaves there byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string program = RTT_TABLE;
const std::vector<std::string> tableNames = {"P3A.txt", "P3B.txt", "P3C.txt"};

std::string goldenTable(const std::string& name) { return harness::golden("rtt/" + name); }

std::vector<std::string> filesIn(const harness::scratchDirectory& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory.path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of a table, each with its newline.
std::vector<std::string> linesOf(const std::string& table) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    end = end == std::string::npos ? table.size() : end + 1;
    lines.push_back(table.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The tables of one plain run, shared by the tests that only read them.
const std::vector<std::string>& tablesOfOneRun() {
  static const std::vector<std::string> tables = [] {
    harness::scratchDirectory directory;
    const harness::runResult result = harness::runIn(directory, program);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    std::vector<std::string> read;
    read.reserve(std::size(tableNames));
    for (const std::string& name : tableNames) read.push_back(directory.read(name));
    return read;
  }();
  return tables;
}

std::string tableOfOneRun(const std::string& name) {
  const auto found = std::find(tableNames.begin(), tableNames.end(), name);
  return tablesOfOneRun()[static_cast<std::size_t>(found - tableNames.begin())];
}

template <typename caseType>
std::string caseName(const testing::TestParamInfo<caseType>& info) {
  return info.param.name;
}

// A successful run: whatever the arguments and whatever old tables lie there, the directory
// ends up holding exactly the three tables, and nothing is printed.
struct runCase {
  std::string name;
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> existingFiles;
};

class SuccessfulRun : public testing::TestWithParam<runCase> {};

TEST_P(SuccessfulRun, WritesExactlyTheThreeGoldenTables) {
  const runCase& run = GetParam();
  harness::scratchDirectory directory;
  for (const auto& [name, content] : run.existingFiles) directory.write(name, content);

  const harness::runResult result = harness::runIn(directory, program, run.arguments);

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(filesIn(directory), tableNames);
  for (const std::string& name : tableNames) {
    EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, SuccessfulRun,
    testing::Values(
        runCase{"NoArguments", {}, {}},
        runCase{"ArgumentsIgnored", {"-h", "P3A.txt", "-o", "other.txt", "--", "--help"}, {}},
        // Old tables longer than the new ones: a tail of them must not survive.
        runCase{"LongerOldTablesReplacedWhole",
                {},
                {{"P3A.txt", std::string(4000, 'x') + "\n"},
                 {"P3C.txt", std::string(2000, '\t') + "0.0000\n"}}}),
    caseName<runCase>);

// The size of each table, and where it stops: every time-out before the last row is above 4.0,
// the last is not.
struct shapeCase {
  std::string name;
  std::string table;
  std::size_t lines;
  std::size_t bytes;
};

class TableShape : public testing::TestWithParam<shapeCase> {};

TEST_P(TableShape, LinesBytesAndLastRow) {
  const shapeCase& shape = GetParam();
  const std::string table = tableOfOneRun(shape.table);
  const std::vector<std::string> lines = linesOf(table);

  EXPECT_EQ(table.size(), shape.bytes);
  ASSERT_EQ(lines.size(), shape.lines);
  EXPECT_EQ(table.back(), '\n');
  // Iteration rows start on line 3, after the header and the starting row.
  for (std::size_t line = 2; line < lines.size(); ++line) {
    const std::string& row = lines[line];
    EXPECT_EQ(row.substr(0, row.find('\t')), std::to_string(line - 1)) << row;
    const double timeOut = std::strtod(row.c_str() + row.rfind('\t') + 1, nullptr);
    if (line + 1 < lines.size()) {
      EXPECT_GT(timeOut, 4.0) << row;
    } else {
      EXPECT_LE(timeOut, 4.0) << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RttTable, TableShape,
                         testing::Values(shapeCase{"P3A", "P3A.txt", 21, 1377},
                                         shapeCase{"P3B", "P3B.txt", 22, 1449},
                                         shapeCase{"P3C", "P3C.txt", 12, 774}),
                         caseName<shapeCase>);

// Lines whose values were worked out by hand, written out with every separator: four tabs
// after the iteration number, then 8, 6, 1 and 7 spaces before the tabs that follow SampleRTT,
// EstimatedRTT, Deviation and Difference.
struct rowCase {
  std::string name;
  std::string table;
  std::size_t line;  // 0 is the header, 1 the starting row, n + 1 iteration row n
  std::string text;
};

class WorkedRow : public testing::TestWithParam<rowCase> {};

TEST_P(WorkedRow, ReadsAsComputedByHand) {
  const rowCase& row = GetParam();
  const std::vector<std::string> lines = linesOf(tableOfOneRun(row.table));
  ASSERT_LT(row.line, lines.size());
  EXPECT_EQ(lines[row.line], row.text);
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, WorkedRow,
    testing::Values(
        rowCase{"Header", "P3A.txt", 0,
                "Iteration #\t\tSampleRTT\t\tEstimatedRTT\t\t  Deviation\t\tDifference\t\t"
                "Timeout\n"},
        rowCase{"StartingRowP3A", "P3A.txt", 1,
                "0\t\t\t\t - \t\t\t\t\t4.0000\t\t\t\t0.5000\t\t\t - \t\t\t - \n"},
        rowCase{"StartingRowP3B", "P3B.txt", 1,
                "0\t\t\t\t - \t\t\t\t\t4.0000\t\t\t\t1.5000\t\t\t - \t\t\t - \n"},
        rowCase{"FirstRowP3A", "P3A.txt", 2,
                "1\t\t\t\t1.0000        \t\t3.6250      \t\t0.8125 \t\t-3.0000       \t6.8750\n"},
        // 1.40625 is exact in binary: a tie, written with the even digit.
        rowCase{"TieToEvenP3C", "P3C.txt", 3,
                "2\t\t\t\t1.0000        \t\t2.6875      \t\t1.4062 \t\t-2.2500       \t8.3125\n"},
        // Time-outs of 10 or more are written whole and lengthen the row.
        rowCase{"TimeOutAboveTenP3B", "P3B.txt", 3,
                "2\t\t\t\t1.0000        \t\t3.2969      \t\t1.8047 \t\t-2.6250       \t10.5156\n"},
        rowCase{"LastAboveFourP3A", "P3A.txt", 19,
                "18\t\t\t\t1.0000        \t\t1.2712      \t\t0.7425 \t\t-0.3099       \t4.2413\n"},
        rowCase{"LastRowP3A", "P3A.txt", 20,
                "19\t\t\t\t1.0000        \t\t1.2373      \t\t0.6836 \t\t-0.2712       \t3.9717\n"},
        rowCase{"LastRowP3B", "P3B.txt", 21,
                "20\t\t\t\t1.0000        \t\t1.2076      \t\t0.6970 \t\t-0.2373       \t3.9958\n"},
        rowCase{"LastRowP3C", "P3C.txt", 11,
                "10\t\t\t\t1.0000        \t\t1.1689      \t\t0.5913 \t\t-0.2253       \t3.5341\n"}),
    caseName<rowCase>);

// Makes a character device at path that is always full, as /dev/full is: every write to it
// fails with ENOSPC. Returns false where device nodes cannot be made (it takes root) or opened
// (a file system mounted nodev).
bool makeFullDevice(const fs::path& path) {
  struct stat full {};
  if (::stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode)) return false;
  if (::mknod(path.c_str(), S_IFCHR | 0666, full.st_rdev) != 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Tables that cannot be written: each gets one line on standard error, the others are still
// written, nothing is left behind, and the exit status is 1.
enum class obstacle { directory, fullDevice };

struct failureCase {
  std::string name;
  std::vector<std::pair<std::string, obstacle>> blocked;  // in the order the tables are written
};

class UnwritableTable : public testing::TestWithParam<failureCase> {};

TEST_P(UnwritableTable, IsReportedAndTheOthersAreWritten) {
  const failureCase& failure = GetParam();
  harness::scratchDirectory directory;
  std::string expectedErr;
  for (const auto& [name, kind] : failure.blocked) {
    if (kind == obstacle::directory) {
      fs::create_directory(directory.path / name);
    } else if (!makeFullDevice(directory.path / name)) {
      GTEST_SKIP() << "no full device can be made here to stand for a full disk";
    }
    const int error = kind == obstacle::directory ? EISDIR : ENOSPC;
    expectedErr += "rtt-table: cannot write " + name + ": " + std::strerror(error) + "\n";
  }

  const harness::runResult result = harness::runIn(directory, program);

  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, expectedErr);
  EXPECT_EQ(filesIn(directory), tableNames);
  for (const std::string& name : tableNames) {
    const bool blocked = std::any_of(failure.blocked.begin(), failure.blocked.end(),
                                     [&](const auto& entry) { return entry.first == name; });
    if (!blocked) {
      EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, UnwritableTable,
    testing::Values(failureCase{"DirectoryNamedP3A", {{"P3A.txt", obstacle::directory}}},
                    failureCase{"P3AOnFullDevice", {{"P3A.txt", obstacle::fullDevice}}},
                    failureCase{
                        "P3BOnFullDeviceAndDirectoryNamedP3C",
                        {{"P3B.txt", obstacle::fullDevice}, {"P3C.txt", obstacle::directory}}}),
    caseName<failureCase>);

// Runs rtt-table in directory as "$0" of a /bin/sh script, so that the script can set the
// file size limit or the umask the program starts with.
harness::runResult runInShell(const harness::scratchDirectory& directory,
                              const std::string& script) {
  return harness::runIn(directory, "/bin/sh", {"-c", script, program});
}

// A short text that no table begins with, standing for the old table of that name.
std::string oldTable(const std::string& name) { return "the old " + name + ", kept whole\n"; }

std::string cannotWrite(const std::string& name, int error) {
  return "rtt-table: cannot write " + name + ": " + std::strerror(error) + "\n";
}

// A write that fails half way, at the file size limit, leaves the old table byte for byte as
// it was and no temporary file beside it; a table within the limit is written. The program
// is not killed by the limit's signal.
struct sizeLimitCase {
  std::string name;
  int limitBlocks;                    // the shell's ulimit -f, in blocks of 512 bytes
  std::vector<std::string> tooLarge;  // the tables longer than the limit, in the order written
};

class SizeLimit : public testing::TestWithParam<sizeLimitCase> {};

TEST_P(SizeLimit, KeepsTheOldTablesThatDoNotFit) {
  const sizeLimitCase& limit = GetParam();
  harness::scratchDirectory directory;
  for (const std::string& name : tableNames) directory.write(name, oldTable(name));

  const harness::runResult result =
      runInShell(directory, "ulimit -f " + std::to_string(limit.limitBlocks) + " && exec \"$0\"");

  std::string expectedErr;
  for (const std::string& name : limit.tooLarge) expectedErr += cannotWrite(name, EFBIG);
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, expectedErr);
  EXPECT_EQ(filesIn(directory), tableNames);
  for (const std::string& name : tableNames) {
    const bool tooLarge =
        std::find(limit.tooLarge.begin(), limit.tooLarge.end(), name) != limit.tooLarge.end();
    EXPECT_EQ(directory.read(name), tooLarge ? oldTable(name) : goldenTable(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, SizeLimit,
    testing::Values(sizeLimitCase{"OneBlockFitsNone", 1, {"P3A.txt", "P3B.txt", "P3C.txt"}},
                    // 1024 bytes: P3C.txt (774) fits, P3A.txt (1377) and P3B.txt (1449) do not.
                    sizeLimitCase{"TwoBlocksFitP3C", 2, {"P3A.txt", "P3B.txt"}}),
    caseName<sizeLimitCase>);

// A symbolic link named P3B.txt is replaced by the table, a regular file of the directory with
// the mode of a new file; whatever it pointed to stays as it was.
enum class linkTarget { fileOutside, missingOutside, fullDevice };

struct linkCase {
  std::string name;
  linkTarget target;
};

class LinkNamedP3B : public testing::TestWithParam<linkCase> {};

TEST_P(LinkNamedP3B, IsReplacedAndItsTargetStays) {
  const linkCase& link = GetParam();
  harness::scratchDirectory directory;
  harness::scratchDirectory outside;
  const std::string outsideTable = "a table outside the directory\n";
  fs::path target = "/dev/full";
  if (link.target != linkTarget::fullDevice) target = outside.path / "P3B.txt";
  if (link.target == linkTarget::fileOutside) outside.write("P3B.txt", outsideTable);
  fs::create_symlink(target, directory.path / "P3B.txt");

  const harness::runResult result = runInShell(directory, "umask 022 && exec \"$0\"");

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(filesIn(directory), tableNames);
  const fs::file_status replaced = fs::symlink_status(directory.path / "P3B.txt");
  ASSERT_EQ(replaced.type(), fs::file_type::regular);  // a link to /dev/full reads for ever
  EXPECT_EQ(replaced.permissions(), static_cast<fs::perms>(0644));
  for (const std::string& name : tableNames) {
    EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
  }
  if (link.target == linkTarget::fileOutside) {
    EXPECT_EQ(outside.read("P3B.txt"), outsideTable);
  } else if (link.target == linkTarget::missingOutside) {
    EXPECT_FALSE(fs::exists(target));
  }
}

INSTANTIATE_TEST_SUITE_P(RttTable, LinkNamedP3B,
                         testing::Values(linkCase{"ToAFileOutside", linkTarget::fileOutside},
                                         linkCase{"Dangling", linkTarget::missingOutside},
                                         linkCase{"ToDevFull", linkTarget::fullDevice}),
                         caseName<linkCase>);

// A table that replaces an old one keeps the old one's permission bits, whatever the umask; a
// table where there was none gets 0666 less the umask.
struct modeCase {
  std::string name;
  std::string umask;
  std::optional<fs::perms> oldMode;  // the mode of the old tables, none when there are none
  fs::perms expected;
};

class TableMode : public testing::TestWithParam<modeCase> {};

TEST_P(TableMode, IsTheOldTablesOrTheUmasks) {
  const modeCase& mode = GetParam();
  harness::scratchDirectory directory;
  if (mode.oldMode) {
    for (const std::string& name : tableNames) {
      directory.write(name, oldTable(name));
      fs::permissions(directory.path / name, *mode.oldMode);
    }
  }

  const harness::runResult result =
      runInShell(directory, "umask " + mode.umask + " && exec \"$0\"");

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(filesIn(directory), tableNames);
  for (const std::string& name : tableNames) {
    EXPECT_EQ(fs::status(directory.path / name).permissions(), mode.expected) << name;
    EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
  }
}

constexpr auto perms(unsigned bits) { return static_cast<fs::perms>(bits); }

INSTANTIATE_TEST_SUITE_P(
    RttTable, TableMode,
    testing::Values(modeCase{"NewUnderUmask022", "022", std::nullopt, perms(0644)},
                    modeCase{"NewUnderUmask077", "077", std::nullopt, perms(0600)},
                    modeCase{"NewUnderUmask000", "000", std::nullopt, perms(0666)},
                    modeCase{"Old0600KeptUnderUmask022", "022", perms(0600), perms(0600)},
                    modeCase{"Old0755KeptUnderUmask077", "077", perms(0755), perms(0755)}),
    caseName<modeCase>);

// Tables a user may not write are refused with a message, as before, and stay as they were:
// a write-protected table is not replaced behind its owner's back, and a directory the user
// may not write takes no new table, not even in place of an old one the user could write.
// The other old tables are replaced and keep their modes.
struct refusalCase {
  std::string name;
  fs::perms directoryMode;
  std::vector<std::pair<std::string, fs::perms>> oldTables;
  std::vector<std::string> refused;  // in the order the tables are written
};

class RefusedTable : public testing::TestWithParam<refusalCase> {};

TEST_P(RefusedTable, IsReportedAndKept) {
  const refusalCase& refusal = GetParam();
  // Root may write anything; the refusal shows for an ordinary user, here nobody's ids.
  std::string runner = program;
  std::vector<std::string> arguments;
  harness::scratchDirectory directory;
  const harness::scratchDirectory programCopy;
  if (::geteuid() == 0) {
    runner = "/usr/bin/setpriv";
    if (!fs::exists(runner)) GTEST_SKIP() << "no setpriv to run as an ordinary user";
    const std::vector<std::string> asNobody = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    const auto nobodyCanRun = [&](const std::string& path) {
      std::vector<std::string> canRun = asNobody;
      canRun.insert(canRun.end(), {"/bin/sh", "-c", "test -x \"$0\"", path});
      return harness::runIn(directory, runner, canRun).exitStatus == 0;
    };
    // The build tree may lie where nobody cannot reach it, as in root's home folder; then
    // nobody runs a copy of the program from a folder open to everyone.
    std::string runnable = program;
    if (!nobodyCanRun(runnable)) {
      runnable = (programCopy.path / "rtt-table").string();
      fs::copy_file(program, runnable);
      fs::permissions(programCopy.path, fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec);
      if (!nobodyCanRun(runnable)) {
        GTEST_SKIP() << "nobody can run neither " << program << " nor a copy in "
                     << programCopy.path;
      }
    }
    arguments = asNobody;
    arguments.push_back(runnable);
  }
  for (const auto& [name, mode] : refusal.oldTables) {
    directory.write(name, oldTable(name));
    fs::permissions(directory.path / name, mode);
  }
  fs::permissions(directory.path, refusal.directoryMode);

  const harness::runResult result = harness::runIn(directory, runner, arguments);

  std::string expectedErr;
  for (const std::string& name : refusal.refused) expectedErr += cannotWrite(name, EACCES);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, expectedErr);
  EXPECT_EQ(filesIn(directory), tableNames);
  for (const auto& [name, mode] : refusal.oldTables) {
    const bool refused =
        std::find(refusal.refused.begin(), refusal.refused.end(), name) != refusal.refused.end();
    EXPECT_EQ(directory.read(name), refused ? oldTable(name) : goldenTable(name)) << name;
    EXPECT_EQ(fs::status(directory.path / name).permissions(), mode) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RttTable, RefusedTable,
    testing::Values(
        refusalCase{"WriteProtectedP3A",
                    perms(0777),
                    {{"P3A.txt", perms(0444)}, {"P3C.txt", perms(0666)}},
                    {"P3A.txt"}},
        refusalCase{"ReadOnlyDirectory",
                    perms(0555),
                    {{"P3A.txt", perms(0666)}, {"P3B.txt", perms(0666)}, {"P3C.txt", perms(0666)}},
                    {"P3A.txt", "P3B.txt", "P3C.txt"}}),
    caseName<refusalCase>);

// A FIFO named P3B.txt is a place the table goes to, not a file to replace: it receives the
// table, stays a FIFO, and a reader that goes away is a write error like any other.
// The reading end is opened before the run, so that the program's open does not wait for it.
struct fifoReadingEnd {
  explicit fifoReadingEnd(const fs::path& fifo)
      : fd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~fifoReadingEnd() { closeNow(); }
  fifoReadingEnd(const fifoReadingEnd&) = delete;
  fifoReadingEnd& operator=(const fifoReadingEnd&) = delete;
  void closeNow() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fd;
};

// Long enough for a run of the program, short enough that a broken test does not hang.
constexpr int readerPatienceMilliseconds = 60 * 1000;

// Everything written into the FIFO until its writer closes it.
std::string readToEnd(int fd) {
  std::string received;
  char chunk[4096];
  pollfd readable{fd, POLLIN, 0};
  while (::poll(&readable, 1, readerPatienceMilliseconds) > 0) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR)) break;
    if (count > 0) received.append(chunk, static_cast<std::size_t>(count));
  }
  return received;
}

// Fills the pipe of the FIFO, so that the program's first write to it waits.
void fillPipe(const fs::path& fifo) {
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::string page(4096, 'x');
  while (::write(fd, page.data(), page.size()) > 0) {
  }
  while (::write(fd, "x", 1) > 0) {
  }
  ::close(fd);
}

enum class fifoReader { readsAll, goesAway };

struct fifoCase {
  std::string name;
  fifoReader reader;
};

class FifoNamedP3B : public testing::TestWithParam<fifoCase> {};

TEST_P(FifoNamedP3B, GetsTheTableOrAWriteError) {
  const fifoCase& fifo = GetParam();
  harness::scratchDirectory directory;
  const fs::path path = directory.path / "P3B.txt";
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
  fifoReadingEnd reading(path);
  ASSERT_GE(reading.fd, 0) << std::strerror(errno);

  std::string received;
  std::thread reader;
  const int opens = ::inotify_init1(IN_CLOEXEC);
  ASSERT_GE(opens, 0) << std::strerror(errno);
  if (fifo.reader == fifoReader::readsAll) {
    reader = std::thread([&] { received = readToEnd(reading.fd); });
  } else {
    // The pipe is full when the program opens the FIFO, so none of its writes can go through
    // before the reader goes away: it goes away as soon as the program has opened the FIFO.
    fillPipe(path);
    ASSERT_GE(::inotify_add_watch(opens, path.c_str(), IN_OPEN), 0) << std::strerror(errno);
    reader = std::thread([&] {
      pollfd opened{opens, POLLIN, 0};
      ::poll(&opened, 1, readerPatienceMilliseconds);
      reading.closeNow();
    });
  }

  const harness::runResult result = harness::runIn(directory, program);
  reader.join();
  ::close(opens);

  EXPECT_EQ(result.termSignal, 0);
  if (fifo.reader == fifoReader::readsAll) {
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(received, goldenTable("P3B.txt"));
  } else {
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err, cannotWrite("P3B.txt", EPIPE));
  }
  EXPECT_EQ(filesIn(directory), tableNames);
  EXPECT_EQ(fs::symlink_status(path).type(), fs::file_type::fifo);
  EXPECT_EQ(directory.read("P3A.txt"), goldenTable("P3A.txt"));
  EXPECT_EQ(directory.read("P3C.txt"), goldenTable("P3C.txt"));
}

INSTANTIATE_TEST_SUITE_P(RttTable, FifoNamedP3B,
                         testing::Values(fifoCase{"ReaderReadsAll", fifoReader::readsAll},
                                         fifoCase{"ReaderGoesAway", fifoReader::goesAway}),
                         caseName<fifoCase>);

// The temporary file of a table never takes over a file of another run: one that holds the
// first temporary name stays as it was, and the table is written all the same. The shell's
// process id is the program's after exec, so the script knows the name the program tries first.
TEST(RttTable, TemporaryNameInUseIsLeftAlone) {
  harness::scratchDirectory directory;

  const harness::runResult result =
      runInShell(directory, "echo another run > \".P3A.txt.$$.0\" && exec \"$0\"");

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> files = filesIn(directory);
  ASSERT_EQ(files.size(), 4U);
  EXPECT_EQ(files[0].rfind(".P3A.txt.", 0), 0U) << files[0];
  EXPECT_EQ(directory.read(files[0]), "another run\n");
  for (const std::string& name : tableNames) {
    EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
  }
}

// Runs in the same directory at the same time each write their own temporary files: every run
// succeeds, the tables are whole, and nothing is left behind.
TEST(RttTable, SimultaneousRunsLeaveWholeTables) {
  harness::scratchDirectory directory;

  const harness::runResult result = runInShell(
      directory,
      "\"$0\" & a=$!; \"$0\" & b=$!; \"$0\" & c=$!; \"$0\" && wait $a && wait $b && wait $c");

  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(filesIn(directory), tableNames);
  for (const std::string& name : tableNames) {
    EXPECT_EQ(directory.read(name), goldenTable(name)) << name;
  }
}

}  // namespace
