// What the parts of the sandbox library share and nothing else uses: the box's user, the
// bubblewrap command line of a policy, and the measure of the work folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sandbox.h"

namespace sandbox {

// The unprivileged user a root caller becomes before the box is made: `nobody`, which owns no
// file, so the processes the box may have are counted, as they are not for root.
inline constexpr uid_t boxUser = 65534;
inline constexpr gid_t boxGroup = 65534;

// Whether the caller runs as root and so makes the box as boxUser.
bool callerIsRoot();

// The bubblewrap arguments (without the program's name) that make the box of a policy and run
// its command under the policy's limits; infoDescriptor is where bubblewrap says the pid of the
// box's first process, and the copies of readOnlyFiles are read from the descriptors that
// follow firstFileDescriptor, one a file.
std::vector<std::string> boxArguments(const policy& given, int infoDescriptor,
                                      int firstFileDescriptor);

// The descriptors bubblewrap gets: 0, 1 and 2, where it says the box's first process, and the
// copies of the read-only files from there on.
inline constexpr int infoTarget = 3;
inline constexpr int firstFileTarget = 4;

// The caller's descriptors that the processes starting a box use: what becomes bubblewrap's
// standard input, output and error, its information and its copies, a pipe that gets errno
// when bubblewrap cannot be started, and one that gets the keeper's report.
struct startSetup {
  int input = -1;
  int output = -1;
  int error = -1;
  int info = -1;
  int failure = -1;
  int report = -1;
  std::vector<int> copies;
  bool dropToBoxUser = false;
};

// What the keeper of a box says when everything it started has ended: bubblewrap's wait
// status, and the times and largest resident size of every process reaped.
struct keeperReport {
  int status = 0;
  int64_t userMicroseconds = 0;
  int64_t systemMicroseconds = 0;
  int64_t largestResidentKiB = 0;
};

// Forks the keeper of a box, which starts bubblewrap with arguments (bubblewrap's path first)
// and writes its report when all has ended. Returns the keeper's pid, or -1.
pid_t startKeeper(const startSetup& setup, char* const* arguments);

// What the work folder holds: its bytes on disk and its files and folders, counted until
// either passes its limit; beyond says so, or that the folders nest deeper than they may.
struct folderUse {
  uint64_t bytes = 0;
  int entries = 0;
  bool beyond = false;
};
folderUse measureFolder(const std::string& folder, const limits& limit);

}  // namespace sandbox
