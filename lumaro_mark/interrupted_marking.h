// What an interrupted marking leaves: nothing of its own. Ctrl-C, a closed terminal or a kill
// (SIGINT, SIGHUP, SIGTERM) removes the boxes' scratch folder before the program ends by that
// signal, so that OUT holds no hidden folder of work files and the shell sees the signal.
#pragma once

#include <filesystem>

namespace lumaroMark {

// From now on, the signals above remove folder and then end the program, as they would have
// without it. A signal that was ignored when the program started stays ignored (nohup, a job
// started in the background). Called once, before any thread or box is started.
void removeOnInterruption(const std::filesystem::path& folder);

}  // namespace lumaroMark
