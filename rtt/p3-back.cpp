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
// A table that cannot be written is reported on standard error; the other tables are still
// written and the exit status is 1.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

// Excess precision would keep single-precision intermediates wider than single and change the
// roundings below; x86-64 with SSE arithmetic evaluates each operation in its own type.
static_assert(FLT_EVAL_METHOD == 0, "rtt-table needs each float operation rounded to float");

namespace {

// Index 0 holds the starting row, so a table has at most 999 iterations.
constexpr int tableEntries = 1000;

// Writes the time-out table of one parameter set to outputFileName. Returns false, after a
// message on standard error, when the file could not be created, written or closed.
// NOLINTNEXTLINE(performance-unnecessary-value-param): the file name is the call's own copy.
bool calculations(float deltaVal, float deviationVal, std::string outputFileName) {
  // The first failure's errno, taken right after the operation that failed; errno is cleared
  // before each operation so that a value left by an earlier, successful call is not taken.
  int writeError = 0;
  bool failed = false;
  auto noteFailure = [&](const std::ofstream& stream) {
    if (!failed && !stream) {
      failed = true;
      writeError = errno;
    }
  };

  errno = 0;
  std::ofstream outputFile(outputFileName, std::ios::out | std::ios::trunc);
  noteFailure(outputFile);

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

  errno = 0;
  outputFile << "Iteration #\t\tSampleRTT\t\tEstimatedRTT\t\t  Deviation\t\tDifference\t\t"
                "Timeout\n";
  noteFailure(outputFile);

  int i = 0;
  outputFile << std::fixed << std::setprecision(4);
  estimatedRTT[0] = startEstimatedRTT;
  deviation[0] = deviationVal;
  errno = 0;
  outputFile << i << "\t\t\t\t - \t\t\t\t\t" << estimatedRTT[0] << "\t\t\t\t" << deviation[0]
             << "\t\t\t - \t\t\t - \n";
  noteFailure(outputFile);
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

    errno = 0;
    outputFile << i << "\t\t\t\t" << std::setw(5) << sampleRTT << std::setw(10) << "\t\t"
               << estimatedRTT[i] << std::setw(8) << "\t\t" << deviation[i] << std::setw(3)
               << "\t\t" << difference[i] << std::setw(8) << "\t" << timeOut << std::endl;
    noteFailure(outputFile);
    ++i;
    // The test follows the row, so the last row is the first time-out not above 4.0. A set
    // that never falls that far ends at index 999 instead of running past the arrays.
  } while (timeOut > timeOutThreshold && i < tableEntries);

  errno = 0;
  outputFile.close();  // a write the file system defers can fail only here
  noteFailure(outputFile);

  if (!failed) return true;
  const std::string reason = writeError != 0 ? std::strerror(writeError) : "write failed";
  // One insertion, so that the unbuffered standard error gets the line in one piece.
  std::cerr << "rtt-table: cannot write " + outputFileName + ": " + reason + "\n";
  return false;
}

}  // namespace

int main() {
  // Each table is closed before the next begins; a table that fails does not stop the others.
  bool written = calculations(0.125f, 0.5f, "P3A.txt");
  written = calculations(0.125f, 1.5f, "P3B.txt") && written;
  written = calculations(0.25f, 0.5f, "P3C.txt") && written;
  return written ? 0 : 1;
}
