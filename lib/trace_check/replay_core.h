// The core of the replay that every family of programs shares: the state of a run, taking and
// comparing lines, the lines every trace holds (slot headers, closers, backoff and success
// lines), the numbers of the file and the faults. Each family replays its run over it:
// file_driven_replay.cpp the traces of pt1b-solver and pt1ab-solver, final_report_replay.cpp
// the report of pt1c-solver, generator_replay.cpp the traces of backoff-trace5 and
// backoff-trace6. Only the replay's own sources include this header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backoff.h"
#include "pending_slot_counts.h"
#include "records.h"
#include "success_markers.h"
#include "success_report.h"
#include "trace_replay.h"
#include "trace_texts.h"

namespace traceCheck::replayCore {

using contention::stations;

constexpr std::string_view withoutNewline(std::string_view text) {
  return text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
}

inline constexpr std::string_view hyphens = withoutNewline(contention::dashes);
inline constexpr std::string_view noAttemptsText = withoutNewline(contention::noAttemptLine);

inline constexpr std::string_view stationZeroMarker = withoutNewline(contention::stationZeroMarker);
inline constexpr std::string_view firstMarker = withoutNewline(contention::firstMarker);
inline constexpr std::string_view asterisks = withoutNewline(contention::reportAsterisks);
inline constexpr std::string_view reportTitle = withoutNewline(contention::reportTitle);

// The file-driven draws of the replay count their attempts in pendingSlotCounts, not in the
// programs' tables of every slot; these empty tables take no count.
inline const contention::slotTables noTables{};

// A line that breaks a rule ends the replay by this exception.
struct faultFound {
  traceFault fault;
};

// A trace that may stop early has ended at a place where it may.
struct traceStopped {};

// The trace has ended where the program stops at a word of the random-number file that is not
// a number.
struct numbersStopped {
  std::string message;
};

// The line due next, for messages: the line itself or a description of what is due, and why.
struct dueLine {
  std::string_view text;
  bool isLine;
  std::string_view why;  // a fixed reason, or empty when the note gives it
  const lineNote* note;
};

struct replay {
  const traceProgram& program;
  lineSource& lines;
  numberSource& numbers;
  explanationSink& sink;
  replayOptions options;

  traceLine next{};  // the line looked at but not taken yet, when hasNext
  bool hasNext = false;
  bool atEnd = false;
  int64_t lineNumber = 0;      // lines taken
  bool cutAllowedHere = true;  // the program wrote out its buffer after the line taken last
  // As written, a byte-order mark before the first line is not there: the line is compared
  // without it, and explained as it came.
  bool byteOrderMark = false;
  std::string_view firstLineAsItCame{};
  // As written, the trace may lack the empty line that ends the run, as an editor drops it:
  // where the trace ends and an empty line is due, it is read as there. Should the run go on
  // after it, the trace is wrong there after all, with this fault.
  std::optional<traceFault> missingEmptyLineFault{};
  // As written, one more empty line after the run's last line is not there: its number.
  int64_t emptyLineAfterEnd = 0;
  bool emptyTrace = false;       // the trace ended before its first line
  std::string numbersAtFault{};  // the trace goes on where this word of the numbers stops the run

  // Where the run stands, for the message of a trace that ends too soon.
  int64_t slotExamined = 0;      // the slot whose header was taken last
  int32_t successesTaken = 0;    // successes whose line the trace holds
  int64_t lastSuccessSlot = -1;  // the slot of the latest of them
  bool runEnding = false;        // the success that ends the run is printed; its closer is due
  std::string reportDue{};       // pt1c-solver: the report that is due

  std::array<stations, mostStations> st{};
  std::array<int64_t, mostStations> scheduledIn{};  // the slot of each station's latest draw
  generatorTrace::pendingSlotCounts timeArray{};
  int32_t successes = 0;
  std::array<int64_t, mostStations> firstSuccessIn{};
  // Each station's latest success in the trace, for the reasons of the lines after it: its
  // slot (-1 before any) and the line that holds it.
  std::array<int64_t, mostStations> successSlotOf{};
  std::array<int64_t, mostStations> successLineOf{};
  int64_t successCloserLine = 0;  // the generator traces: the closer after the latest success
  traceStatistics statistics{};
  lineNote none{};

  std::array<char, 256> expected{};                          // the line due, built in place
  std::array<char, contention::successReportRoom> report{};  // a success report, as printed
  std::array<char, longestLine> foundRoom{};
  std::array<char, longestLine> expectedRoom{};
  std::array<char, longestLine> partRoom{};
  std::array<char, longestLine> zerosRoom{};
};

// --- Faults ---

[[noreturn]] void faultAt(int64_t line, const dueLine& due, std::string found, std::string reason);
// The reason is the note's, or the fixed reason of the line due.
[[noreturn]] void faultAt(int64_t line, const dueLine& due, std::string found);

// The line found, quoted, and said to be cut when the trace ends inside it.
std::string foundText(const traceLine& line);

// --- Taking lines ---

bool atTraceEnd(replay& run);

// Whether the trace may end after the line taken last, by the options.
bool mayStopHere(const replay& run);

// Takes the next line, which must be whole; cutAllowedAfter says whether the program writes
// out its buffer after it. As a person writes a trace, its last line may lack the end of line
// and still be whole: it is judged by its text, and said to be cut only when that is wrong.
traceLine takeLine(replay& run, const dueLine& due, bool cutAllowedAfter);

// Whether the line found is the line due, compared as the options say.
bool sameLine(replay& run, std::string_view found, std::string_view expected);

// How the found line differs from the line due when it holds the words and numbers due.
struct formDifference {
  bool sameAsWritten;     // the same as a person writes it
  bool blanksOnly;        // the same once every blank and tab is taken out
  bool leadingZerosOnly;  // the same once the blanks and the numbers' leading zeros are out
  bool byteOrderMark;     // the first line, the same as written once its byte-order mark is out
};

// What a line that differs from the line due only so is told instead of the note; empty when
// the difference is more than that.
std::string_view reasonOfDifference(const replay& run, formDifference difference);

[[noreturn]] void wrongLine(const replay& run, dueLine due, const traceLine& found,
                            formDifference difference);

// What a wrong line is told when its blanks and leading zeros are not what is wrong with it.
struct wrongLineReasons {
  // A line the program prints in other circumstances, which only the place of a blank tells
  // from the line due: found byte for byte (a CR at its end aside), it is wrong however lines
  // are compared, for this reason.
  std::string_view otherForm;
  std::string_view otherFormReason;
  // The reason for any other wrong line, or empty for the note's; nullptr: the note's.
  std::string (*reasonOf)(replay& run, const lineNote& note, std::string_view found) = nullptr;
};

// Hands a line taken to the sink with its note, as it came.
void explainLine(replay& run, traceLine line, const lineNote& note);

// What any wrong line is told when its family's reasons say nothing: a line of a station that
// has finished, the first line of another program's trace, a line of a station that a program
// with fewer stations does not have. Empty when none applies.
std::string reasonOfAnyWrongLine(replay& run, std::string_view found);

// Takes the next line, which must be the line expected, and explains it with the note.
void expectLine(replay& run, std::string_view expected, bool cutAllowedAfter, const lineNote& note,
                std::string_view why = {}, const wrongLineReasons& reasons = {});

void expectEndOfTrace(replay& run, std::string_view why);

// --- The lines of a trace, built in run.expected ---

// The text of run.expected up to end.
std::string_view built(replay& run, const char* end);

std::string_view headerLine(replay& run, int64_t slot);
char* appendBackoffStart(char* at, int n);
std::string_view backoffLine(replay& run, int n, int64_t slot, int64_t c);
std::string_view successLine(replay& run, int n, std::string_view marker);

void expectSlotHeader(replay& run, int64_t slot);
void expectSlotCloser(replay& run, const lineNote& note, const wrongLineReasons& reasons = {});
void expectNoAttempts(replay& run, int64_t slot);
void expectLastSlotCloser(replay& run, int64_t slot, const wrongLineReasons& reasons = {});

lineNote noteFor(const replay& run, noteKind kind, int n, int64_t slot);

// "slot 9 is the last slot examined"
std::string lastSlotExamined(const replay& run);

// --- Numbers and draws ---

// The next number of the file for a draw. A word that is not a number stops the run there, as
// it stops the program: the trace must end there too.
numberTaken takeNumber(replay& run);

// Counts station n's next attempt, drawn in slot from.
void schedule(replay& run, int n, int64_t from);

// The trace ends before a draw, where it may stop. When the word due is not a number the
// program stops at this draw, and the run ends here too; the replay ends either way, so the
// word is not missed.
[[noreturn]] void stopBeforeDraw(replay& run);

// --- Lines of other stations (other_stations.cpp) ---

// The station whose line follows station n's in slot s, or -1.
int stationAfter(const replay& run, int n, int64_t s);

// Whether the line found begins as station m's line does, blanks aside.
bool beginsAsStationLine(replay& run, std::string_view found, int m);

// Station n's line is due and the line found has its draw (or its success) but station m's
// number: the stations come in another order, or are counted from 1, or m has finished or has
// no attempt in the slot.
std::string reasonOfOtherNumber(const replay& run, int n, int m, int64_t s);

// Station n's line is due and the line found is station m's, the one due after it.
std::string reasonOfLineDueNext(const replay& run, int n, int m);

// The station a line of a station names, blanks aside: a backoff or success line, or the first
// line of a success report; -1 for any other line.
int stationNamedBy(replay& run, std::string_view found);

// Whether station m has sent its last packet: in pt1b-solver and pt1ab-solver at its success,
// in backoff-trace5 at a success after slot 1, which sends it back to slot 2, passed by then.
bool hasFinished(const replay& run, int m);

// "station 3 sent its only packet in slot 4 (line 32); in pt1b-solver a station sends one
// packet"
std::string finishedStation(const replay& run, int m);

// --- Lines of another program (other_programs.cpp) ---

// The first line of the trace is the first line of another family's output: pt1c-solver's
// report begins with an empty line, a trace of slots with a line of hyphens. Empty otherwise.
std::string reasonOfOtherFirstLine(replay& run, std::string_view found);

// Station n's success line is due and the line found is the success line of another program;
// the note is the success's. Empty otherwise.
std::string reasonOfOtherSuccessLine(replay& run, const lineNote& note, std::string_view found);

// In slot 0 the line found is station 5's, which the programs with six stations print and
// backoff-trace5 does not; or station 5's line is due and the line found closes slot 0 after
// station 4, as backoff-trace5 does. Empty otherwise.
std::string reasonOfOtherStationCount(replay& run, std::string_view found);
std::string reasonOfSixthStationMissing(replay& run, int n, std::string_view found);

// --- Success reports of pt1ab-solver and pt1c-solver (success_reports.cpp) ---

// The two lines of the success report of station n in slot s, exactly as the programs print
// them.
struct reportLines {
  std::string_view stationLine;
  std::string_view slotLine;
};

reportLines successReport(replay& run, int n, int64_t s);

// The time between "which is " and " micro seconds" of a slot line, blanks around it aside.
std::string_view timeIn(std::string_view line);

// A wrong time of a success report: "4 x 51.2 = 204.8, printed with at most six significant
// digits", the printed form when it differs, and whether the time found is the same time
// written out in full. Empty when the slot and time are right and something after them is
// wrong: the note says then which success it is.
std::string reasonOfSuccessTime(replay& run, const lineNote& note, std::string_view found);

// --- The families ---

void replayFileDrivenTrace(replay& run);  // pt1b-solver and pt1ab-solver
void replayFinalReport(replay& run);      // pt1c-solver
void replayGeneratorTrace(replay& run);   // backoff-trace5 and backoff-trace6

}  // namespace traceCheck::replayCore
