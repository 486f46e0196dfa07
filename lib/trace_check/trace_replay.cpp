/*
 * Sets up one replay run, hands it to the routine for the program's kind of trace, and turns the
 * way it ends into a replayResult. A fault, an early end of the trace and a stop at the numbers
 * arrive as three exception types, while a plain return means the replay ran to its end. The
 * message functions word a result or a fault for the reader.
 */
#include "trace_replay.h"

#include "replay_core.h"

namespace traceCheck {

std::string faultMessage(const traceFault& fault) {
  std::string message = "expected " + fault.expected + ", found " + fault.found;
  if (!fault.reason.empty()) message += ": " + fault.reason;
  return message;
}

std::string numbersFaultMessage(const replayResult& result) {
  const int64_t goesOnAfter = result.fault ? result.fault->line - 1 : result.lines;
  return result.numbersAtFault + "; the run stops there, and the trace goes on after line " +
         std::to_string(goesOnAfter) +
         ": the random-number file is at fault, not the trace. Give the numbers the trace was "
         "made with: whole numbers separated by blanks or newlines, without commas (--numbers "
         "FILE names the file)";
}

std::string hintMessage(const traceFault& fault) {
  return "found " + fault.found + ": " + fault.hint;
}

replayResult replayTrace(const traceProgram& program, lineSource& lines, numberSource& numbers,
                         explanationSink& sink, const replayOptions& options) {
  replayCore::replay run{program, lines, numbers, sink, options};
  run.none.kind = noteKind::none;
  run.none.end = runEnd::goesOn;
  run.none.backoff = -1;
  run.none.program = program.kind;
  // Slots and stations count from 0, so -1 cannot be mistaken for a real value.
  run.firstSuccessIn.fill(-1);
  run.successSlotOf.fill(-1);
  replayResult result{};
  try {
    switch (program.kind) {
      case traceKind::slotTrace:
      case traceKind::reportedTrace: replayCore::replayFileDrivenTrace(run); break;
      case traceKind::finalReport: replayCore::replayFinalReport(run); break;
      case traceKind::generatorTrace: replayCore::replayGeneratorTrace(run); break;
    }
  } catch (replayCore::faultFound& found) {
    result.fault = std::move(found.fault);
  } catch (const replayCore::traceStopped&) {
    result.stoppedEarly = true;
  } catch (replayCore::numbersStopped& stopped) {
    result.stoppedByNumbers = std::move(stopped.message);
  }
  // Copied after the handlers, so a replay cut short by an exception still reports how far it
  // came.
  result.statistics = run.statistics;
  result.lines = run.lineNumber;
  result.byteOrderMark = run.byteOrderMark;
  result.finalEmptyLineMissing = run.missingEmptyLineFault.has_value() && !result.fault;
  result.emptyLineAfterEnd = run.emptyLineAfterEnd;
  result.emptyTrace = run.emptyTrace;
  result.numbersAtFault = run.numbersAtFault;
  return result;
}

}  // namespace traceCheck
