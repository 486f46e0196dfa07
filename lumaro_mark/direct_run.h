// A student's program run without a box, for --unsafe-no-sandbox alone: where no box can be
// made and the teacher trusts the programs. The same limits are set (CPU, address space, file
// size, open files, no core dumps; the wall clock and the output watched here), the same run
// record comes out, and every process of the run's process group is killed when it ends; but
// the host's files are in view, and as root the process count is not limited.
#pragma once

#include "sandbox.h"

namespace lumaroMark {

// Runs the policy's command in its work folder, the box's folder in each argument ("/box/x")
// standing for the work folder itself.
sandbox::runRecord runWithoutBox(const sandbox::policy& given);

}  // namespace lumaroMark
