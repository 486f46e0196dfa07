// The box a student's program runs in: one library owns it, and nothing else starts a student's
// program. A policy goes in (the limits, the work folder, the command, the files it may read),
// a run record comes out (how the program ended, what it used, which limit ended it, what it
// printed), and the caller decides from the record alone.
//
// The box is made by bubblewrap (`bwrap`), started directly, without a shell: every namespace
// new (the network has only `lo`), `/usr` read-only with the `/bin`, `/lib` and `/lib64` links
// and `/etc/ld.so.cache`, a fresh `/proc` and `/dev`, `/tmp` a small tmpfs, the work folder
// bound writable at `/box`, the root read-only, the environment cleared, standard input
// `/dev/null`. Nothing else of the host is visible. The limits are set inside the box, after
// its user namespace is made, so that the process count is the box's own; a caller running as
// root is first made the unprivileged box user (`nobody`), since the kernel does not count
// processes against root. When the program ends, every process of the box is killed with it.
//
// Compilers run in a box like any program, with compilerLimits() and the work folder holding
// the source: {"/usr/bin/gcc", "-std=gnu17", "-O2", "-o", "/box/program", "/box/main.c"}; they
// need nothing but /usr and /tmp. runInBox may be called from several threads at once; the
// caller must not wait for just any child process (waitpid(-1)), which would take the box's.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// Where the work folder is in the box; the program starts there.
inline constexpr const char* boxFolder = "/box";

// What one run may use. Each is enforced on every run.
struct limits {
  double cpuSeconds = 5;                // CPU time of each process, in whole seconds (rounded up)
  double wallSeconds = 20;              // time from start to end, well above the CPU time
  uint64_t outputBytes = 8 << 20;       // standard output, and each file the program writes
  uint64_t memoryBytes = 512ULL << 20;  // address space of each process
  int processes = 16;                   // processes of the box at once
  int openFiles = 64;                   // open files of each process
  uint64_t tmpBytes = 16 << 20;         // the box's /tmp
  uint64_t workFolderBytes = 16 << 20;  // all that the work folder holds
  int workFolderEntries = 256;          // files and folders in the work folder
};

// The limits for a compiler (gcc, g++) in the box: more CPU, memory and processes.
limits compilerLimits();

// A host file the program may read, copied into the box read-only (and executable) at its path
// there; the caller opens it, so the box's user need not be able to. A path in the work folder
// leaves an empty file of its name there, where the copy was put in the box.
struct readOnlyFile {
  std::string hostPath;
  std::string boxPath;
};

// One run: what the box holds and what runs in it.
struct policy {
  limits limit;
  // A host folder of the caller's own, bound writable at boxFolder. What the program leaves in
  // it is hostile: read it with readBoxFile, remove it with removeBoxFolder.
  std::string workFolder;
  // The program and its arguments, a path in the box (e.g. "/usr/bin/python3", "/box/program").
  std::vector<std::string> command;
  std::vector<readOnlyFile> readOnlyFiles;
};

// The limit that ended a run, when one did. A process limit or an open-file limit makes fork or
// open fail, which the program answers as it will: it names no limit of its own. The memory
// limit is named when the program ended badly with one of its processes near the limit in
// resident size; a refused allocation the program reports and survives shows only in what the
// program says.
enum class limitHit { none, cpu, wall, output, memory, workFolder };

// The words for a limit, as a summary shows them ("CPU time", "wall clock", ...).
const char* limitName(limitHit hit);

// What a run did.
struct runRecord {
  bool started = false;  // the box was made and the program ran
  int exitStatus = -1;   // the program's exit status, when it exited
  // The signal that ended it, when one did. The box's first process passes a signal on as exit
  // status 128 and the signal's number, as a shell does, so such an exit status is read so.
  int signal = 0;
  double cpuSeconds = 0;
  double wallSeconds = 0;
  uint64_t outputBytes = 0;  // what it wrote on standard output
  uint64_t memoryBytes = 0;  // the largest resident size of one of its processes
  limitHit limit = limitHit::none;
  std::string standardOutput;  // at most the output limit
  std::string standardError;   // at most standardErrorBytes
  // Why the box could not be made, when it could not: a message of bubblewrap's (its first
  // line), or the caller's own.
  std::string trouble;
};

// How much of standard error a run record keeps.
inline constexpr uint64_t standardErrorBytes = 64 << 10;

// Runs the policy's command in a new box and waits for it and every process of the box to end.
runRecord runInBox(const policy& given);

// Makes a fresh work folder "lumaro-box-XXXXXX" under parent (TMPDIR, or /tmp, when empty) that
// the box's user may write: owned by it when the caller is root, when parent must be open to
// others (as /tmp is). The caller puts the program's files in it, readable by others. Returns
// its path; throws std::runtime_error when it cannot be made.
std::string makeBoxFolder(const std::string& parent = "");

// Reads at most maxBytes of a regular file the program left in the work folder, never following
// a symbolic link (a P3A.txt that links to /etc/shadow is refused) and never waiting on a FIFO;
// false when name (a plain name, no folder) is no regular file of the folder.
bool readBoxFile(const std::string& workFolder, const std::string& name, uint64_t maxBytes,
                 std::string& content);

// Removes a work folder and everything in it, whatever the program made of its modes.
void removeBoxFolder(const std::string& workFolder);

// The verdict of the hostile probes.
struct sandboxCheck {
  bool works = false;  // the box can be made and every probe was contained
  std::string report;  // a line per probe: its name and "contained" or what got out
  std::string fix;     // where the box cannot be made: why, and what to do
};

// Makes a plain box, compiles the hostile probe program in one with gcc, and runs the probes (a
// fork bomb, an endless loop, a flood of output, memory until it fails, reading the host's
// files, writing outside the box, a connection to a listener on the host's loopback, many
// files) in boxes of small limits. Takes a few seconds.
sandboxCheck checkSandbox();

}  // namespace sandbox
