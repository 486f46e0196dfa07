// The bubblewrap command line of a box: an explicit list of what the box holds, so that nothing
// of the host is visible that the list does not name, then the limits and the program.
#include <cmath>
#include <string>
#include <vector>

#include "box_parts.h"
#include "sandbox.h"

namespace sandbox {
namespace {

// The environment of every program in the box; nothing of the caller's is passed on.
const std::vector<std::pair<std::string, std::string>> boxEnvironment = {
    {"PATH", "/usr/local/bin:/usr/bin:/bin"},
    {"HOME", boxFolder},
    {"LANG", "C.UTF-8"},
    {"TMPDIR", "/tmp"},
};

void add(std::vector<std::string>& arguments, std::initializer_list<std::string> words) {
  arguments.insert(arguments.end(), words);
}

// The host system's programs and libraries, read-only, and the links a merged-/usr system has
// at the root; the dynamic linker's cache, the only file of /etc a program needs to start.
void addSystem(std::vector<std::string>& arguments) {
  add(arguments, {"--ro-bind", "/usr", "/usr"});
  add(arguments, {"--symlink", "usr/bin", "/bin"});
  add(arguments, {"--symlink", "usr/sbin", "/sbin"});
  add(arguments, {"--symlink", "usr/lib", "/lib"});
  add(arguments, {"--symlink", "usr/lib64", "/lib64"});
  add(arguments, {"--ro-bind-try", "/etc/ld.so.cache", "/etc/ld.so.cache"});
  add(arguments, {"--proc", "/proc", "--dev", "/dev"});
}

// The small writable tmpfs folders: /tmp, and /dev/shm for shared memory. /dev itself is a
// tmpfs of bubblewrap's with no size limit, and is made read-only once they are in place; its
// devices are written all the same.
void addTemporaryFolders(std::vector<std::string>& arguments, const limits& limit) {
  const std::string size = std::to_string(limit.tmpBytes);
  add(arguments, {"--size", size, "--tmpfs", "/tmp"});
  add(arguments, {"--size", size, "--tmpfs", "/dev/shm"});
  add(arguments, {"--remount-ro", "/dev"});
}

// The limits, set by prlimit inside the box: after the user namespace is made, so that the
// process count is that of the box's own user in it, and before the program starts. CPU time
// in whole seconds, at least one, soft and hard alike: the process is killed when it has used
// them, whatever signals it catches.
void addLimits(std::vector<std::string>& arguments, const limits& limit) {
  const long cpu = std::max(1L, std::lround(std::ceil(limit.cpuSeconds)));
  add(arguments, {"/usr/bin/prlimit",
                  "--cpu=" + std::to_string(cpu) + ":" + std::to_string(cpu),
                  "--as=" + std::to_string(limit.memoryBytes),
                  "--fsize=" + std::to_string(limit.outputBytes),
                  "--nproc=" + std::to_string(limit.processes),
                  "--nofile=" + std::to_string(limit.openFiles), "--core=0", "--"});
}

}  // namespace

std::vector<std::string> boxArguments(const policy& given, int infoDescriptor,
                                      int firstFileDescriptor) {
  std::vector<std::string> arguments;
  // Every namespace new: no network but `lo`, no other process visible, no way back to the
  // caller's terminal; the box dies with the caller.
  add(arguments, {"--unshare-all", "--unshare-user", "--disable-userns"});
  add(arguments, {"--die-with-parent", "--new-session"});
  add(arguments, {"--info-fd", std::to_string(infoDescriptor)});
  addSystem(arguments);
  addTemporaryFolders(arguments, given.limit);
  add(arguments, {"--bind", given.workFolder, boxFolder});
  // Copies of the files the program reads, which it cannot change for the caller.
  int file = firstFileDescriptor;
  for (const readOnlyFile& copied : given.readOnlyFiles) {
    add(arguments, {"--perms", "0555", "--ro-bind-data", std::to_string(file++), copied.boxPath});
  }
  // Without it the root that bubblewrap builds would be a writable tmpfs of no size limit.
  add(arguments, {"--remount-ro", "/"});
  add(arguments, {"--chdir", boxFolder, "--clearenv"});
  for (const auto& [name, value] : boxEnvironment) add(arguments, {"--setenv", name, value});
  add(arguments, {"--"});
  addLimits(arguments, given.limit);
  arguments.insert(arguments.end(), given.command.begin(), given.command.end());
  return arguments;
}

}  // namespace sandbox
