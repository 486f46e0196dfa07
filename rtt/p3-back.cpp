// rtt-table: the Jacobson/Karels estimate of the round-trip time and the adaptive
// retransmission time-out, sample by sample. From an EstimatedRTT of 4.0 and a SampleRTT of 1.0
// at every step, each of three parameter sets gets a table, P3A.txt, P3B.txt and P3C.txt in the
// current directory, that ends with the first time-out not above 4.0.
//
// The roundings are part of the output: every value a row prints is also where the next row
// starts from, so a rounding that differs once carries on down the table. Step by step the
// arithmetic is pinned to single or double precision as noted beside it; the build keeps the
// compiler from fusing or widening it. The three fixed sets have power-of-two gains, so every
// product by delta is exact and the sums carry the roundings that decide the digits; the closest
// call is P3A's row 16 time-out, 4.8287, about five single-precision units below the 4.82875
// at which it would print as 4.8288.
//
// Each table is computed whole, then written to a temporary file beside its name and renamed
// over the old table once it is complete and closed, so that a write that fails half way (a
// full disk, the file size limit) leaves the old table as it was. A FIFO or character device
// standing under a table's name is written through instead. A table that cannot be written is
// reported on standard error; the other tables are still written and the exit status is 1.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include "standard_options.h"

// Excess precision would keep single-precision intermediates wider than single and change the
// roundings below; x86-64 with SSE arithmetic evaluates each operation in its own type.
static_assert(FLT_EVAL_METHOD == 0, "rtt-table needs each float operation rounded to float");

namespace {

// The program's name, as its messages begin.
constexpr std::string_view programName = "rtt-table";

// What --help says the program does.
constexpr std::string_view whatItDoes =
    "Write the time-out tables P3A.txt, P3B.txt and P3C.txt into the current\n"
    "directory, printing nothing: the adaptive retransmission time-out from an\n"
    "EstimatedRTT of 4.0 with a SampleRTT of 1.0 at every step, for three sets of\n"
    "gain and initial deviation.\n";

// Index 0 holds the starting row, so a table has at most 999 iterations.
constexpr int tableEntries = 1000;

// The time-out table of one parameter set, as its file holds it.
std::string timeOutTable(float deltaVal, float deviationVal) {
  std::ostringstream outputFile;

  // Separate settings that happen to share values: phi, the start of EstimatedRTT and the
  // time-out threshold are all 4.0; mu and the sample are both 1.0.
  const float delta = deltaVal;
  const float mu = 1.0f;
  const float phi = 4.0f;
  const float startEstimatedRTT = 4.0f;
  const float timeOutThreshold = 4.0f;
  const float sampleValue = 1.0f;

  float estimatedRTT[tableEntries];
  float deviation[tableEntries];
  float difference[tableEntries];  // index 0 is never used: the starting row has no Difference
  float sampleRTT;
  float timeOut;

  outputFile << "Iteration #\t\tSampleRTT\t\tEstimatedRTT\t\t  Deviation\t\tDifference\t\t"
                "Timeout\n";

  int i = 0;
  outputFile << std::fixed << std::setprecision(4);
  estimatedRTT[0] = startEstimatedRTT;
  deviation[0] = deviationVal;
  outputFile << i << "\t\t\t\t - \t\t\t\t\t" << estimatedRTT[0] << "\t\t\t\t" << deviation[0]
             << "\t\t\t - \t\t\t - \n";
  i = 1;

  do {
    sampleRTT = sampleValue;
    // Difference = SampleRTT - EstimatedRTT, in single: the one rounding of this step is to
    // single, and the printed Difference is that single value.
    difference[i] = sampleRTT - estimatedRTT[i - 1];
    // EstimatedRTT += delta * Difference, in single: the product is rounded to single before
    // the sum is, as two separate roundings; a fused multiply-add would round only once.
    const float correction = delta * difference[i];
    estimatedRTT[i] = estimatedRTT[i - 1] + correction;
    // Deviation += delta * (|Difference| - Deviation), in double, rounded to single once when
    // stored: the inner difference and the sum, which single would round one by one, stay
    // exact or nearly so in double, and the printed Deviation carries only the final rounding.
    deviation[i] = static_cast<float>(static_cast<double>(deviation[i - 1]) +
                                      static_cast<double>(delta) *
                                          (std::fabs(static_cast<double>(difference[i])) -
                                           static_cast<double>(deviation[i - 1])));
    // TimeOut = mu * EstimatedRTT + phi * Deviation, in single: both products are exact (mu and
    // phi are 1 and 4), so the printed time-out carries the one rounding of their sum to single.
    const float weightedEstimate = mu * estimatedRTT[i];
    const float weightedDeviation = phi * deviation[i];
    timeOut = weightedEstimate + weightedDeviation;

    outputFile << i << "\t\t\t\t" << std::setw(5) << sampleRTT << std::setw(10) << "\t\t"
               << estimatedRTT[i] << std::setw(8) << "\t\t" << deviation[i] << std::setw(3)
               << "\t\t" << difference[i] << std::setw(8) << "\t" << timeOut << '\n';
    ++i;
    // The test follows the row, so the last row is the first time-out not above 4.0. A set
    // that never falls that far ends at index 999 instead of running past the arrays.
  } while (timeOut > timeOutThreshold && i < tableEntries);

  return outputFile.str();
}

// What stands under a table's name before the table is written.
struct existingEntry {
  bool stream;       // a FIFO or character device: a place the table goes through, not a file
  bool regularFile;  // an old table, whose mode the new one takes over
  mode_t mode;       // the old table's permission bits
};

// The name itself is looked at, not what a symbolic link points to: a link is replaced like a
// missing table, so that no table is written outside the current directory.
existingEntry entryNamed(const std::string& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) return {false, false, 0};
  const bool stream = S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode);
  return {stream, S_ISREG(status.st_mode), status.st_mode & 07777};
}

// Writes all of text to fd, going on after a partial or interrupted write. Returns 0, or the
// errno of the write that failed. A device that takes no byte at all counts as full, rather
// than being tried for ever.
int writeAll(int fd, const std::string& text) {
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t count = ::write(fd, data, left);
    if (count == 0) return ENOSPC;
    if (count > 0) {
      data += count;
      left -= static_cast<std::size_t>(count);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Closes fd. Returns 0, or the errno of a write that the file system deferred to the close.
int closeFile(int fd) { return ::close(fd) == 0 ? 0 : errno; }

// Writes text through the FIFO or device that stands under name: there is no old table to keep,
// and replacing the node would take away the place the user sent the table to. Opening a FIFO
// waits for its reader; a reader that goes away gives EPIPE.
int writeThrough(const std::string& name, const std::string& text) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  const int writeError = writeAll(fd, text);
  const int closeError = closeFile(fd);
  return writeError != 0 ? writeError : closeError;
}

// The temporary file that takes a new table until it is complete.
struct temporaryFile {
  int fd;            // -1 when none could be created
  int error;         // why none could be created
  std::string name;  // in the current directory, beside the table
};

// Another run in the same directory, or a file left by a run that was killed, may hold a name;
// O_EXCL never takes such a file over, and the next attempt tries the next name.
constexpr int temporaryNameAttempts = 100;

// Creates the temporary file for tableName, ".P3A.txt.PID.N", with the mode any new file gets:
// 0666 less the umask (or the directory's default ACL).
temporaryFile createTemporaryFor(const std::string& tableName) {
  const std::string prefix = "." + tableName + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt) {
    std::string name = prefix + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {fd, 0, name};
    if (errno != EEXIST) return {-1, errno, ""};
  }
  return {-1, EEXIST, ""};
}

// Replaces whatever stands under name with a regular file holding text, or leaves it untouched:
// the table goes to a temporary file in the same directory, which takes the old table's mode
// and is renamed over the old table only once it is complete and closed without error. A table
// the user may not write is refused as before, not replaced behind its back.
int replaceWhole(const std::string& name, const std::string& text, const existingEntry& old) {
  if (old.regularFile && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  const temporaryFile temporary = createTemporaryFor(name);
  if (temporary.fd < 0) return temporary.error;
  int error = old.regularFile && ::fchmod(temporary.fd, old.mode) != 0 ? errno : 0;
  if (error == 0) error = writeAll(temporary.fd, text);
  const int closeError = closeFile(temporary.fd);
  if (error == 0) error = closeError;
  if (error == 0 && ::rename(temporary.name.c_str(), name.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temporary.name.c_str());
  return error;
}

// Writes text as the table called name. Returns 0, or the errno of the step that failed.
int writeTable(const std::string& name, const std::string& text) {
  const existingEntry old = entryNamed(name);
  return old.stream ? writeThrough(name, text) : replaceWhole(name, text, old);
}

// Computes the time-out table of one parameter set and writes it to outputFileName. Returns
// false, after a message on standard error, when the table could not be written.
bool calculations(float deltaVal, float deviationVal, const std::string& outputFileName) {
  const int error = writeTable(outputFileName, timeOutTable(deltaVal, deviationVal));
  if (error == 0) return true;
  // One insertion, so that the unbuffered standard error gets the line in one piece.
  std::cerr << std::string(programName) + ": cannot write " + outputFileName + ": " +
                   std::strerror(error) + "\n";
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  commandLine::answerStandardOptions(argc, argv, programName, whatItDoes);
  // A table that outgrows the file size limit, or a FIFO whose reader has gone, is a table that
  // cannot be written like any other: with these signals ignored the write fails with EFBIG or
  // EPIPE, instead of the signal killing the program before the other tables are written.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  // Each table is closed before the next begins; a table that fails does not stop the others.
  bool written = calculations(0.125f, 0.5f, "P3A.txt");
  written = calculations(0.125f, 1.5f, "P3B.txt") && written;
  written = calculations(0.25f, 0.5f, "P3C.txt") && written;
  return written ? 0 : 1;
}
