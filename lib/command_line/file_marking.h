// Marking many files at once, as a teacher marks a class: one line per file on standard
// output, "FILE: OK" or the first message of the file's check, and an exit status that says
// whether every file was right.
//
// The checks of the companion programs end the process at their first error, from deep in
// the readers (a file that cannot be read, a line of a megabyte, a bad word of the
// random-number file). So each file is checked in a child process of its own: whatever ends
// the check ends only that child, the next file starts from the program's first state, and
// the output without marking is the program's own, untouched.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace commandLine {

// Checks a file as the program checks one without marking, and returns its exit status: 0
// when the file is right. It may also end the process instead of returning.
using fileCheck = std::function<int(const std::string& path)>;

// Runs check on each file (a path, or "-" for standard input) in a child process whose
// standard output is dropped and whose standard error is gathered, and prints the file's line:
// "FILE: OK" when the child exits with status 0, else the child's first message without the
// program's name, "FILE: " before it when it does not begin with the file's name (and a colon, or "
// is "). FILE is the file as messages name it. A FIFO, a device or a socket is not checked, since
// reading it may wait without end: its line says it is not a regular file, and it counts as
// trouble. Returns the worst status of the files: 0 when every file is right, 1 when one is wrong
// and none could not be checked, 2 when one could not be checked (its check exited with 2 or more,
// or was ended by a signal).
int markFiles(const std::vector<std::string>& paths, const fileCheck& check);

}  // namespace commandLine
