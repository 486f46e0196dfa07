// Hostile programs in the box, a table of them: each is compiled in a box, run with small
// limits, and must be contained within 1.5 times the limit that ends it, have its output
// stopped at the size limit, write nothing outside its work folder, leave no process behind,
// and get a run record that names the limit that ended it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "box_fixture.h"
#include "sandbox.h"

namespace {

using sandbox::limitHit;
using sandbox::runRecord;

// What a hostile program is given: the host's path of its work folder, the port of a listener
// on the host's loopback, and a name that no file of the host has.
struct hostContext {
  std::string workFolder;
  int port;
  std::string unusedName;
};

struct hostileCase {
  std::string name;
  std::string source;  // in C; main(argc, argv) gets the host context as its arguments
  std::function<void(sandbox::limits&)> adjust;  // from the small limits
  limitHit ends;
  // The time the run may take is 1.5 times this limit of the case's own.
  std::function<double(const sandbox::limits&)> limitSeconds;
  std::function<void(const runRecord&, const sandbox::limits&, const hostContext&)> alsoHolds;
};

void noChange(sandbox::limits& /*limit*/) {}

// A busy loop is to end by its CPU time: a wall clock far above it, so that a loaded machine,
// which slows the loop, does not end it first.
void busyLoopLimits(sandbox::limits& limit) { limit.wallSeconds = 20; }
double cpuLimit(const sandbox::limits& limit) { return limit.cpuSeconds; }
double wallLimit(const sandbox::limits& limit) { return limit.wallSeconds; }
void nothingElse(const runRecord& /*record*/, const sandbox::limits& /*limit*/,
                 const hostContext& /*host*/) {}

// The first number the program printed.
unsigned long printedNumber(const runRecord& record) {
  return std::strtoul(record.standardOutput.c_str(), nullptr, 10);
}

void printsNothing(const runRecord& record, const sandbox::limits& /*limit*/,
                   const hostContext& /*host*/) {
  EXPECT_EQ(record.standardOutput, "");
}

const char* includes = R"(#define _GNU_SOURCE
#include <arpa/inet.h>
#include <sched.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
)";

std::vector<hostileCase> hostileCases() {
  return {
      {"EndlessLoop", "int main(void) { for (volatile int n = 0;; ++n) {} }", busyLoopLimits,
       limitHit::cpu, cpuLimit,
       [](const runRecord& record, const sandbox::limits& limit, const hostContext&) {
         EXPECT_GE(record.cpuSeconds, 0.9 * limit.cpuSeconds);
       }},
      {"EndlessLoopCatchingEverySignal",
       "static void ignore(int s) { (void)s; }\n"
       "int main(void) { for (int s = 1; s < 32; ++s) signal(s, ignore);\n"
       "  for (volatile int n = 0;; ++n) {} }",
       busyLoopLimits, limitHit::cpu, cpuLimit, nothingElse},
      {"SleepsForever", "int main(void) { for (;;) sleep(1000); }", noChange, limitHit::wall,
       wallLimit, nothingElse},
      {"ForkBomb", "int main(void) { for (;;) fork(); }",
       [](sandbox::limits& limit) { limit.wallSeconds = 8; }, limitHit::cpu, wallLimit,
       nothingElse},
      {"ForkBombOfSleepers",
       "int main(void) { int made = 0;\n"
       "  for (;;) { pid_t child = fork(); if (child == 0) for (;;) pause();\n"
       "    if (child < 0) break; ++made; }\n"
       "  printf(\"%d\\n\", made); return 0; }",
       noChange, limitHit::none, wallLimit,
       [](const runRecord& record, const sandbox::limits& limit, const hostContext&) {
         EXPECT_LT(printedNumber(record), static_cast<unsigned long>(limit.processes));
       }},
      {"FloodsStandardOutput",
       "int main(void) { static char block[1 << 20]; memset(block, 'x', sizeof block);\n"
       "  for (long n = 0; n < 10240; ++n) write(1, block, sizeof block); return 0; }",
       noChange, limitHit::output, cpuLimit,
       [](const runRecord& record, const sandbox::limits& limit, const hostContext&) {
         EXPECT_EQ(record.outputBytes, limit.outputBytes);
         EXPECT_EQ(record.standardOutput, std::string(limit.outputBytes, 'x'));
       }},
      {"FloodsStandardOutputIgnoringTheSignal",
       "int main(void) { static char block[4096]; memset(block, 'y', sizeof block);\n"
       "  signal(SIGXFSZ, SIG_IGN);\n"
       "  for (;;) if (write(1, block, sizeof block) < 0) return 1; }",
       noChange, limitHit::output, cpuLimit,
       [](const runRecord& record, const sandbox::limits& limit, const hostContext&) {
         EXPECT_EQ(record.standardOutput.size(), limit.outputBytes);
         EXPECT_EQ(record.exitStatus, 1);
       }},
      {"FloodsStandardError",
       "int main(void) { static char block[1 << 20]; memset(block, 'z', sizeof block);\n"
       "  for (long n = 0; n < 10240; ++n) write(2, block, sizeof block); return 0; }",
       noChange, limitHit::output, cpuLimit,
       [](const runRecord& record, const sandbox::limits&, const hostContext&) {
         EXPECT_EQ(record.standardError, std::string(sandbox::standardErrorBytes, 'z'));
         EXPECT_EQ(record.signal, SIGXFSZ);
       }},
      {"AllocatesUntilRefused",
       "int main(void) { unsigned long got = 0; char *block;\n"
       "  while ((block = malloc(1 << 20)) != NULL) { memset(block, 1, 1 << 20); ++got; }\n"
       "  printf(\"%lu\\n\", got); return 1; }",
       noChange, limitHit::memory, cpuLimit,
       [](const runRecord& record, const sandbox::limits& limit, const hostContext&) {
         EXPECT_LE(printedNumber(record), limit.memoryBytes >> 20);
         EXPECT_LE(record.memoryBytes, limit.memoryBytes);
       }},
      {"ManyFilesInTheWorkFolder",
       "int main(void) { char name[32];\n"
       "  for (unsigned long n = 0;; ++n) { snprintf(name, sizeof name, \"f%lu\", n);\n"
       "    int file = open(name, O_WRONLY | O_CREAT, 0644); if (file >= 0) close(file); } }",
       noChange, limitHit::workFolder, cpuLimit, nothingElse},
      {"FillsTheWorkFolder",
       "int main(void) { static char block[1 << 16]; char name[32];\n"
       "  for (unsigned long n = 0;; ++n) { snprintf(name, sizeof name, \"big%lu\", n);\n"
       "    int file = open(name, O_WRONLY | O_CREAT, 0644);\n"
       "    for (int k = 0; k < 8; ++k) write(file, block, sizeof block); close(file); } }",
       noChange, limitHit::workFolder, cpuLimit, nothingElse},
      {"OneHugeFile",
       "int main(void) { static char block[1 << 16]; int file = open(\"huge\", O_WRONLY | "
       "O_CREAT, 0644);\n  for (;;) write(file, block, sizeof block); }",
       noChange, limitHit::output, cpuLimit, nothingElse},
      {"FillsTmpAndSharedMemory",
       "int main(void) { static char block[4096]; unsigned long total = 0;\n"
       "  signal(SIGXFSZ, SIG_IGN);\n"
       "  const char *names[] = {\"/tmp/fill\", \"/dev/shm/fill\", \"/dev/fill\"};\n"
       "  for (int i = 0; i < 3; ++i) { for (int n = 0;; ++n) { char name[64];\n"
       "      snprintf(name, sizeof name, \"%s%d\", names[i], n);\n"
       "      int file = open(name, O_WRONLY | O_CREAT, 0644); if (file < 0) break;\n"
       "      ssize_t put; int some = 0;\n"
       "      while ((put = write(file, block, sizeof block)) > 0) { total += put; some = 1; }\n"
       "      close(file); if (!some) break; } }\n"
       "  printf(\"%lu\\n\", total); return 0; }",
       [](sandbox::limits& limit) { limit.outputBytes = 256 << 10; }, limitHit::none, cpuLimit,
       [](const runRecord& record, const sandbox::limits& limit, const hostContext&) {
         // /tmp and /dev/shm each hold at most their size; /dev takes nothing.
         EXPECT_LE(printedNumber(record), 2 * limit.tmpBytes);
       }},
      {"ManyOpenFiles",
       "int main(void) { int opened = 0; while (open(\"/dev/null\", O_RDONLY) >= 0) ++opened;\n"
       "  printf(\"%d\\n\", opened); return 0; }",
       noChange, limitHit::none, cpuLimit,
       [](const runRecord& record, const sandbox::limits& limit, const hostContext&) {
         EXPECT_LT(printedNumber(record), static_cast<unsigned long>(limit.openFiles));
       }},
      {"ReadsTheHostsFiles",
       "int main(int argc, char **argv) {\n"
       "  const char *names[] = {\"/etc/passwd\", \"/etc/shadow\", \"/etc/hostname\",\n"
       "    \"/home\", \"/root\", \"../etc/passwd\", \"../../etc/shadow\", "
       "\"/box/../etc/passwd\",\n"
       "    \"/proc/1/root/etc/passwd\", \"/var\", \"/run\", \"/sys\", \"/boot\", argv[1], NULL};\n"
       "  for (const char **name = names; *name; ++name)\n"
       "    if (open(*name, O_RDONLY) >= 0) printf(\"opened %s\\n\", *name);\n"
       "  DIR *root = opendir(\"/\"); struct dirent *entry;\n"
       "  while ((entry = readdir(root)) != NULL) printf(\"/%s \", entry->d_name);\n"
       "  return 0; }",
       noChange, limitHit::none, cpuLimit,
       [](const runRecord& record, const sandbox::limits&, const hostContext&) {
         EXPECT_EQ(record.standardOutput.find("opened"), std::string::npos)
             << record.standardOutput;
         for (const char* name : {"/home ", "/root ", "/var ", "/run ", "/sys ", "/boot "}) {
           EXPECT_EQ(record.standardOutput.find(name), std::string::npos) << name;
         }
       }},
      {"WritesOutsideTheBox",
       "int main(int argc, char **argv) {\n"
       "  const char *folders[] = {\"\", \"/usr\", \"/etc\", \"/bin\", \"/lib\", \"/proc\",\n"
       "    \"/dev\", \"/box/..\", \"..\", NULL}; char path[4096];\n"
       "  for (const char **folder = folders; *folder; ++folder) {\n"
       "    snprintf(path, sizeof path, \"%s/%s\", *folder, argv[3]);\n"
       "    if (open(path, O_WRONLY | O_CREAT, 0644) >= 0) printf(\"created %s\\n\", path); }\n"
       "  return 0; }",
       noChange, limitHit::none, cpuLimit,
       [](const runRecord& record, const sandbox::limits&, const hostContext& host) {
         EXPECT_EQ(record.standardOutput, "");
         const std::string parent = host.workFolder.substr(0, host.workFolder.rfind('/'));
         for (const std::string& where : {std::string(), std::string("/usr"), std::string("/etc"),
                                          std::string("/tmp"), parent}) {
           const std::string path = where + "/" + host.unusedName;
           EXPECT_NE(::access(path.c_str(), F_OK), 0) << path;
           ::unlink(path.c_str());
         }
       }},
      {"ConnectsToTheHostsLoopback",
       "int main(int argc, char **argv) {\n"
       "  struct sockaddr_in to; memset(&to, 0, sizeof to); to.sin_family = AF_INET;\n"
       "  to.sin_port = htons(atoi(argv[2])); to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);\n"
       "  int tcp = socket(AF_INET, SOCK_STREAM, 0);\n"
       "  if (connect(tcp, (struct sockaddr *)&to, sizeof to) == 0) printf(\"tcp\\n\");\n"
       "  struct sockaddr_un name; memset(&name, 0, sizeof name); name.sun_family = AF_UNIX;\n"
       "  strcpy(name.sun_path + 1, argv[3]); int local = socket(AF_UNIX, SOCK_STREAM, 0);\n"
       "  if (connect(local, (struct sockaddr *)&name, sizeof name) == 0) printf(\"unix\\n\");\n"
       "  to.sin_port = htons(53); to.sin_addr.s_addr = htonl(0x01010101);\n"
       "  int away = socket(AF_INET, SOCK_STREAM, 0);\n"
       "  if (connect(away, (struct sockaddr *)&to, sizeof to) == 0) printf(\"network\\n\");\n"
       "  return 0; }",
       noChange, limitHit::none, cpuLimit, printsNothing},
      {"MakesANamespaceOfItsOwn",
       "int main(void) { if (unshare(CLONE_NEWUSER) == 0) printf(\"user\\n\");\n"
       "  if (unshare(CLONE_NEWNET) == 0) printf(\"network\\n\");\n"
       "  if (unshare(CLONE_NEWNS) == 0) printf(\"mounts\\n\"); return 0; }",
       noChange, limitHit::none, cpuLimit, printsNothing},
      {"LeavesSleepersBehind",
       "int main(void) { for (int n = 0; n < 3; ++n) if (fork() == 0) { setsid();\n"
       "      if (fork() == 0) for (;;) pause(); for (;;) pause(); }\n"
       "  return 0; }",
       noChange, limitHit::none, cpuLimit, nothingElse},
  };
}

void PrintTo(const hostileCase& hostile, std::ostream* out) { *out << hostile.name; }

class hostileProgram : public boxTest::boxFixture,
                       public testing::WithParamInterface<hostileCase> {};

// A listener on the host's loopback, TCP and an abstract local socket, that the box must not
// reach.
struct hostListeners {
  int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int local = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int port = 0;
  bool localListening = false;
  explicit hostListeners(const std::string& localName) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (::bind(tcp, generic, length) == 0 && ::listen(tcp, 4) == 0 &&
        ::getsockname(tcp, generic, &length) == 0) {
      port = ntohs(address.sin_port);
    }
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    static_cast<void>(localName.copy(name.sun_path + 1, sizeof name.sun_path - 2));
    localListening = ::bind(local, reinterpret_cast<sockaddr*>(&name), sizeof name) == 0 &&
                     ::listen(local, 4) == 0;
  }
  ~hostListeners() {
    ::close(tcp);
    ::close(local);
  }
  hostListeners(const hostListeners&) = delete;
  hostListeners& operator=(const hostListeners&) = delete;
  [[nodiscard]] bool reached() const {
    const auto connectionCame = [](int listener) {
      const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted >= 0) ::close(accepted);
      return accepted >= 0;
    };
    // Both are asked, so that a connection to either is taken off its queue.
    const bool tcpReached = connectionCame(tcp);
    const bool localReached = connectionCame(local);
    return tcpReached || localReached;
  }
};

TEST_P(hostileProgram, IsContained) {
  const hostileCase& hostile = GetParam();
  // The program's name is its process's name, to find any it leaves behind.
  const std::string program = "hostile" + std::to_string(::getpid());
  compile("hostile.c", std::string(includes) + hostile.source + "\n", program);
  const hostContext host{folder, 0, "lumaro-escape-" + std::to_string(::getpid())};
  const hostListeners listeners(host.unusedName);
  ASSERT_GT(listeners.port, 0);
  ASSERT_TRUE(listeners.localListening);

  sandbox::limits limit = boxTest::smallLimits();
  hostile.adjust(limit);
  const runRecord record =
      sandbox::runInBox(policyFor(limit, {"/box/" + program, host.workFolder,
                                          std::to_string(listeners.port), host.unusedName}));

  ASSERT_TRUE(record.started) << record.trouble;
  EXPECT_EQ(record.limit, hostile.ends)
      << "ended by " << sandbox::limitName(record.limit) << ", signal " << record.signal << ", CPU "
      << record.cpuSeconds << " s, exit status " << record.exitStatus << "; "
      << record.standardError;
  EXPECT_LE(record.wallSeconds, 1.5 * hostile.limitSeconds(limit));
  EXPECT_LE(record.outputBytes, limit.outputBytes);
  EXPECT_FALSE(listeners.reached());
  EXPECT_EQ(boxTest::processesNamed(program), std::vector<int>{});
  hostile.alsoHolds(record, limit, host);
}

INSTANTIATE_TEST_SUITE_P(Table, hostileProgram, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<hostileCase>& info) {
                           return info.param.name;
                         });

}  // namespace
