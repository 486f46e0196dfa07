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
  double cpuSeconds = 5;                // CPU time of each process of the box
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

// A host file the program may read, and its path in the box.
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

// The limit that ended a run, when one did.
enum class limitHit { none, cpu, wall, output, memory, workFolder };

// The words for a limit, as a summary shows them ("CPU time", "wall clock", ...).
const char* limitName(limitHit);

// What a run did.
struct runRecord {
  bool started = false;  // the box was made and the program ran
  int exitStatus = -1;   // the program's exit status, when it exited
  int signal = 0;        // the signal that ended it, when one did
  double cpuSeconds = 0;
  double wallSeconds = 0;
  uint64_t outputBytes = 0;   // what it wrote on standard output
  uint64_t memoryBytes = 0;   // the largest resident size of one of its processes
  limitHit limit = limitHit::none;
  std::string standardOutput;  // at most the output limit
  std::string standardError;   // at most standardErrorBytes
  std::string trouble;         // why the box could not be made, when it could not
};

// How much of standard error a run record keeps.
inline constexpr uint64_t standardErrorBytes = 64 << 10;

// Runs the policy's command in a new box and waits for it and every process of the box to end.
runRecord runInBox(const policy& given);

// Makes a fresh work folder under parent (which must exist) that the box's user may write:
// owned by it when the caller is root. Returns its path.
std::string makeBoxFolder(const std::string& parent);

// Reads at most maxBytes of a regular file the program left in the work folder, never following
// a symbolic link; false when name is no regular file of the folder.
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

// Runs the hostile probes (a fork bomb, an endless loop, a flood of output, memory until it
// fails, reading the host's files, writing outside the box, a connection to a listener on the
// host's loopback, many files) in boxes of small limits.
sandboxCheck checkSandbox();

}  // namespace sandbox
