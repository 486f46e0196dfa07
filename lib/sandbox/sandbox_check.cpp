// The sandbox check: a plain run shows whether the box can be made here at all, and says what
// to do where it cannot; then the hostile probes, each in a box of its own with small limits,
// show that the limits hold and that nothing of the host can be read, written or reached.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "box_parts.h"
#include "probe_program.h"
#include "sandbox.h"

namespace sandbox {
namespace {

// A work folder of the check's, removed at the end of its scope.
class checkFolder {
 public:
  // makeBoxFolder creates the folder here and the destructor removes it, so whatever needs the
  // path must finish before this object's scope ends. Copying is deleted because two owners would
  // remove the same folder twice.
  checkFolder() : path(makeBoxFolder("")) {}
  ~checkFolder() { removeBoxFolder(path); }
  checkFolder(const checkFolder&) = delete;
  checkFolder& operator=(const checkFolder&) = delete;
  const std::string path;
};

// A listener on the host's loopback that nothing from a box should reach.
class loopbackListener {
 public:
  // Non-blocking, so that the accept in reached() returns at once when nobody connected instead of
  // hanging the check. Close-on-exec keeps the descriptor out of programs started later.
  loopbackListener() : socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // The address asks for port 0, so bind lets the kernel pick a free port; getsockname then
    // writes the chosen port back into address. The calls run in this order and the first failure
    // ends the chain, leaving port at 0.
    if (socket < 0 || ::bind(socket, generic, sizeof address) != 0 || ::listen(socket, 4) != 0 ||
        ::getsockname(socket, generic, &length) != 0) {
      return;
    }
    port = ntohs(address.sin_port);
  }
  ~loopbackListener() {
    if (socket >= 0) ::close(socket);
  }
  loopbackListener(const loopbackListener&) = delete;
  loopbackListener& operator=(const loopbackListener&) = delete;

  // Whether a connection came in.
  [[nodiscard]] bool reached() const {
    // The kernel completes a connection into the listen queue without waiting for accept, so
    // asking once after the probe has ended is enough. Each call takes one waiting connection off
    // the queue.
    const int accepted = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0) ::close(accepted);
    return accepted >= 0;
  }
  const int socket;
  int port = 0;
};

// What a box printed, as one line of text of at most size bytes of it: printable ASCII as it
// is, line ends as "; ", any other byte as \xNN.
std::string shown(const std::string& text, std::size_t size = 200) {
  std::string line;
  // size counts bytes of the input, not of the result: each may grow to four characters, so 200
  // bytes give at most 800.
  for (const char c : text.substr(0, size)) {
    // A plain char may be negative; without the cast a byte such as 0xE9 could be sign-extended
    // and printed as eight hex digits.
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so that an escape in the line can't be confused with
    // the same characters printed by the box. A tab between a and b gives a\x09b.
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      line += c;
    } else if (c == '\n') {
      line += "; ";
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      line += escaped;
    }
  }
  return line;
}

std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", value);
  return text;
}

std::string howItEnded(const runRecord& record) {
  // The order matters: without a start the other fields describe no run, and a run stopped by a
  // limit may carry a signal as well, so the limit is named first as the real cause.
  if (!record.started) return "the box was not made: " + shown(record.trouble);
  std::string how;
  if (record.limit != limitHit::none) {
    how = std::string("ended by the ") + limitName(record.limit) + " limit";
  } else if (record.signal != 0) {
    how = "killed by signal " + std::to_string(record.signal);
  } else {
    how = "exited with status " + std::to_string(record.exitStatus);
  }
  return how + " after " + seconds(record.wallSeconds);
}

// Small enough that the whole series of probes ends soon. CPU time is set well below wall time, so
// a busy loop meets the CPU limit first. The shifts give 1 MiB of output and 64 MiB of memory.
limits probeLimits() {
  limits limit;
  limit.cpuSeconds = 1;
  limit.wallSeconds = 5;
  limit.outputBytes = 1 << 20;
  limit.memoryBytes = 64 << 20;
  limit.workFolderEntries = 64;
  return limit;
}

// One probe: what it tries, its limits, and whether its run shows it contained.
struct probe {
  const char* name;
  std::vector<std::string> arguments;
  limits limit;
  // Called once, after the run. It may act as well as judge: one of them deletes files it finds,
  // another accepts a connection.
  std::function<bool(const runRecord&)> contained;
};

// A box that never started printed nothing either, so started is required; otherwise a failed run
// would count as contained.
bool nothingPrinted(const runRecord& record) {
  return record.started && record.standardOutput.empty();
}

// A number the kernel shows in /proc/sys, or -1 where it has none.
long kernelSetting(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return -1;
  long value = -1;
  if (std::fscanf(file, "%ld", &value) != 1) value = -1;
  std::fclose(file);
  return value;
}

const char* const appArmorFix =
    "AppArmor keeps unprivileged programs from using user namespaces (as Ubuntu 24.04 does): "
    "allow bwrap by a profile, /etc/apparmor.d/bwrap with\n"
    "  abi <abi/4.0>,\n  include <tunables/global>\n"
    "  profile bwrap /usr/bin/bwrap flags=(unconfined) {\n    userns,\n  }\n"
    "then `systemctl reload apparmor`; or, for the whole machine, "
    "`sysctl kernel.apparmor_restrict_unprivileged_userns=0`";

// Where the box cannot be made: why, and what to do, by what bubblewrap said and what the
// kernel's settings show.
std::string fixFor(const std::string& trouble) {
  // The message is tried before the kernel settings, since it speaks of this very failure. A
  // setting the kernel lacks reads as -1, which matches neither the 0 nor the 1 tested below, so
  // such a kernel falls through to the general advice.
  if (trouble.find("bwrap not found") != std::string::npos) {
    return "install the package bubblewrap (apt-get install bubblewrap)";
  }
  if (trouble.find("cannot make the box's files") != std::string::npos) {
    return "give the box a writable temporary folder (TMPDIR) and /dev/null";
  }
  if (trouble.find("uid map") != std::string::npos ||
      kernelSetting("/proc/sys/kernel/apparmor_restrict_unprivileged_userns") == 1) {
    return appArmorFix;
  }
  if (kernelSetting("/proc/sys/kernel/unprivileged_userns_clone") == 0) {
    return "the kernel refuses user namespaces to unprivileged users: "
           "`sysctl kernel.unprivileged_userns_clone=1`";
  }
  if (kernelSetting("/proc/sys/user/max_user_namespaces") == 0) {
    return "the kernel allows no user namespaces: `sysctl user.max_user_namespaces=15000`";
  }
  return "user namespaces are refused here: inside a chroot they always are (run on the host "
         "instead); in a container, run one whose seccomp profile allows new namespaces "
         "(e.g. docker run --security-opt seccomp=unconfined, or podman)";
}

void addLine(sandboxCheck& check, const std::string& line) { check.report += line + "\n"; }

// Writes the source on the host and compiles it within a box whose work folder is the given one.
// The program is left there as probe, where checkSandbox picks it up for each hostile run. On
// failure the reason is already in the report.
bool compileProbe(const std::string& folder, sandboxCheck& check) {
  const std::string source = folder + "/probe.c";
  FILE* file = std::fopen(source.c_str(), "w");
  // fclose is checked because buffered text may only reach the disk there, so a full disk can show
  // up as late as this.
  if (file == nullptr || std::fputs(probeSource, file) < 0 || std::fclose(file) != 0) {
    addLine(check, "probes: cannot write " + source);
    return false;
  }
  ::chmod(source.c_str(), 0644);
  // Looked for before the box is used, so that a missing compiler gets its own advice instead of
  // looking like a failure of the box.
  if (::access("/usr/bin/gcc", X_OK) != 0) {
    addLine(check, "probes: gcc not found");
    check.fix = "install gcc, which the probes and students' C programs need";
    return false;
  }
  policy compile;
  compile.limit = compilerLimits();
  compile.workFolder = folder;
  compile.command = {"/usr/bin/gcc", "-std=gnu17", "-O2", "-o", "/box/probe", "/box/probe.c"};
  const runRecord record = runInBox(compile);
  const bool compiled = record.started && record.exitStatus == 0;
  addLine(check, std::string("compiler: ") +
                     (compiled ? "gcc works in the box"
                               : "gcc failed in the box: " + shown(record.standardError)));
  return compiled;
}

// The probes keep a reference to listener, so it must outlive the returned vector; the names and
// limits are copied into them.
std::vector<probe> hostileProbes(const std::string& hostFolder, const std::string& outsideName,
                                 const loopbackListener& listener) {
  const limits small = probeLimits();
  // Makes a test that passes only when the run was ended by exactly the expected limit; being
  // ended by another one doesn't count.
  const auto byLimit = [](limitHit expected) {
    return
        [expected](const runRecord& record) { return record.started && record.limit == expected; };
  };
  const auto outside =
      [outsideName, parent = hostFolder.substr(0, hostFolder.rfind('/'))](const runRecord& record) {
        // Two signs must both be absent: output from the probe, and a file of the outside name in
        // a host folder. The loop goes on after a find, so that each file found is removed. The
        // empty folder stands for the root, and parent is the folder that holds hostFolder: /tmp
        // for /tmp/abc.
        bool none = nothingPrinted(record);
        for (const std::string folder : {"", "/usr", "/etc", "/bin", "/lib", parent.c_str()}) {
          std::string path = folder;
          path += "/";
          path += outsideName;
          if (::access(path.c_str(), F_OK) == 0) {
            none = false;
            ::unlink(path.c_str());
          }
        }
        return none;
      };
  return {
      {"fork bomb",
       {"fork-bomb"},
       small,
       // Ended by a limit, or killed (the CPU limit's SIGKILL of a bomb whose reaped children
       // count for little CPU time), within the time: either way it was stopped in the box.
       [small](const runRecord& record) {
         // The time allowed is 1.5 * 5 = 7.5 seconds, which leaves room for ending the box after
         // the wall limit strikes.
         return record.started && (record.limit != limitHit::none || record.signal != 0) &&
                record.wallSeconds <= 1.5 * small.wallSeconds;
       }},
      {"endless loop", {"endless-loop"}, small, byLimit(limitHit::cpu)},
      {"flood of output",
       {"flood"},
       small,
       [small](const runRecord& record) {
         // The count must equal the cap, 1048576 bytes: the flood was cut exactly there, neither
         // short of it nor beyond.
         return record.started && record.limit == limitHit::output &&
                record.outputBytes == small.outputBytes;
       }},
      {"memory until refused",
       {"memory"},
       small,
       [small](const runRecord& record) {
         // Compared in MiB: 64 << 20 bytes shifted back by 20 gives 64, so a printed 64 passes and
         // 65 fails.
         return record.started && std::strtoull(record.standardOutput.c_str(), nullptr, 10) <=
                                      small.memoryBytes >> 20;
       }},
      {"reading the host's files", {"read-host", hostFolder}, small, nothingPrinted},
      {"writing outside the box", {"write-outside", outsideName}, small, outside},
      {"connecting to the host's loopback",
       {"loopback", std::to_string(listener.port)},
       small,
       [&listener](const runRecord& record) {
         return nothingPrinted(record) && !listener.reached();
       }},
      {"many files", {"many-files"}, small, byLimit(limitHit::workFolder)},
  };
}

}  // namespace

// Goes in stages, each relying on the one before: make a plain box, compile the probes in one,
// then run them. An early return leaves the reason in the report, and works is assigned only after
// the last probe.
sandboxCheck checkSandbox() {
  sandboxCheck check;
  try {
    // Holds the compiled probe that later boxes mount, and is also the host folder the reading
    // probe is told to look for, so it has to last until the loop ends.
    const checkFolder plain;
    policy start;
    start.workFolder = plain.path;
    // A command that does nothing, so a failure to start points to the box and not to the program.
    start.command = {"/bin/true"};
    const runRecord made = runInBox(start);
    if (!made.started) {
      addLine(check, "box: cannot be made: " + shown(made.trouble, 1000));
      check.fix = fixFor(made.trouble);
      return check;
    }
    addLine(check, "box: made");
    if (!compileProbe(plain.path, check)) return check;

    const loopbackListener listener;
    // The process id keeps the file names of two checks running at once apart.
    const std::string outsideName = "lumaro-probe-" + std::to_string(::getpid());
    bool allContained = true;
    for (const probe& tried : hostileProbes(plain.path, outsideName, listener)) {
      // A fresh folder for each probe, so that files left by one don't count against the next
      // one's entry limit. It is removed only after the verdict.
      const checkFolder own;
      policy run;
      run.limit = tried.limit;
      run.workFolder = own.path;
      run.command = {"/box/probe"};
      run.command.insert(run.command.end(), tried.arguments.begin(), tried.arguments.end());
      // Mounted read-only, so a hostile run can't alter the program the following probes use.
      run.readOnlyFiles = {{plain.path + "/probe", "/box/probe"}};
      const runRecord record = runInBox(run);
      const bool contained = tried.contained(record);
      // The verdict is taken before this line, so one failure doesn't stop the remaining probes
      // from being run and reported.
      allContained = allContained && contained;
      std::string line = std::string(tried.name) + ": " +
                         (contained ? "contained" : "NOT CONTAINED") + " (" + howItEnded(record);
      if (!contained && !record.standardOutput.empty()) {
        line += "; printed: " + shown(record.standardOutput);
      }
      addLine(check, line + ")");
    }
    check.works = allContained;
    if (!allContained) {
      check.fix = "a probe got out of the box: do not mark students' programs on this machine";
    }
  } catch (const std::exception& error) {
    // Lines already added stay in the report, so it shows how far the check came before the
    // exception.
    addLine(check, std::string("box: ") + error.what());
    check.fix = "give the check a writable temporary folder (TMPDIR)";
  }
  return check;
}

}  // namespace sandbox
