#include "student_marking.h"

#include <algorithm>

#include "copies.h"
#include "program_runs.h"
#include "work_check.h"

namespace lumaroMark {
namespace {

// What a student's variant gives the checks.
struct ownVariant {
  const numbersFile* numbers;     // the backoff set's, or nullptr
  const timeoutVariant* timeout;  // the time-out set's, or nullptr
  std::string name;
};

partMark* partOf(studentMark& student, std::string_view name) {
  for (partMark& part : student.parts) {
    if (part.part == name) return &part;
  }
  return nullptr;
}

int64_t trace5Slots(const markingContext& context) {
  return partNamed(context.rules, trace5Part)->minimumSlots;
}

// A candidate mark of a part; the best of the candidates is kept.
void keepBetter(partMark& kept, partMark candidate) {
  const bool better = !kept.handedIn || candidate.points > kept.points ||
                      (candidate.points == kept.points && candidate.program && !kept.program);
  if (better) kept = std::move(candidate);
}

// A trace handed in, for a part whose program is known.
partMark markTrace(const markingContext& context, const traceCheck::traceProgram& program,
                   const handedFile& file, const ownVariant& own, partMark part) {
  part.source = file.path;
  part.handedIn = true;
  if (own.numbers == nullptr) {
    part.trouble = "no variant of the backoff set for this student";
    return part;
  }
  const verdict judged = checkTraceOf(program, file.bytes, own.numbers->numbers,
                                      strictness::asWritten, trace5Slots(context));
  part.right = judged.right;
  part.firstWrong = judged.firstWrong;
  part.points = judged.right ? part.maxPoints : 0;
  if (!judged.right)
    findTraceCopy(context, program, file.bytes, strictness::asWritten, own.name, part);
  return part;
}

// The settings a table handed in is checked with: rtt-table's for its own names, else the
// variant's of the time-out set.
std::optional<tableCheck::settings> tableSettings(const handedFile& file, const ownVariant& own) {
  if (auto named = namedTableSettings(baseName(file.path))) return named;
  if (own.timeout != nullptr) return own.timeout->settings;
  return std::nullopt;
}

// The time-out tables handed in: the part is the share of them that is right.
void markTables(const std::vector<const handedFile*>& tables, const ownVariant& own,
                const markingContext& context, partMark& part) {
  if (tables.empty()) return;
  partMark marked = part;
  marked.handedIn = true;
  int right = 0;
  int checked = 0;
  for (const handedFile* file : tables) {
    marked.source += (marked.source.empty() ? "" : ", ") + file->path;
    const std::optional<tableCheck::settings> settings = tableSettings(*file, own);
    if (!settings) {
      marked.trouble = "a time-out table, but no time-out set gives its parameters (--rtt-set)";
      continue;
    }
    ++checked;
    const verdict judged = checkTableOf(file->bytes, *settings, strictness::asWritten);
    if (judged.right) {
      ++right;
    } else if (marked.firstWrong.empty()) {
      marked.firstWrong = std::string(baseName(file->path)) + ": " + judged.firstWrong;
      if (!namedTableSettings(baseName(file->path)))
        findTableCopy(context, file->bytes, own.name, marked);
    }
  }
  marked.right = checked > 0 && right == checked && marked.trouble.empty();
  marked.points = checked > 0 ? part.maxPoints * right / static_cast<double>(tables.size()) : 0;
  keepBetter(part, std::move(marked));
}

void markHandWork(const markingContext& context, const std::vector<handWork>& work,
                  const ownVariant& own, studentMark& student) {
  std::vector<const handedFile*> tables;
  for (const handWork& piece : work) {
    const traceCheck::traceProgram* program = programOfPart(piece.part);
    const bool namedTable = piece.part == rttTablePart;
    if (!namedTable && program == nullptr) {
      if (looksLikeTimeoutTable(piece.file->bytes)) {
        tables.push_back(piece.file);
        continue;
      }
      if (own.numbers != nullptr)
        program = traceProgramByContent(piece.file->bytes, own.numbers->numbers);
      if (program == nullptr) continue;  // neither a trace nor a table: not marked
    }
    if (namedTable || program == nullptr) {
      tables.push_back(piece.file);
      continue;
    }
    partMark* part = partOf(student, partOfProgram(*program));
    if (part != nullptr) keepBetter(*part, markTrace(context, *program, *piece.file, own, *part));
  }
  if (partMark* part = partOf(student, rttTablePart)) markTables(tables, own, context, *part);
}

}  // namespace

std::vector<partMark> emptyParts(const markingContext& context) {
  std::vector<partMark> parts;
  for (const rubricPart& each : context.rules.parts) {
    partMark part;
    part.part = each.part;
    part.maxPoints = scaledPoints(context.rules, each.part, context.maximumGrade);
    parts.push_back(std::move(part));
  }
  return parts;
}

void markWork(const markingContext& context, const std::vector<handedFile>& files,
              const std::string& scratch, studentMark& student) {
  student.parts = emptyParts(context);
  const ownVariant own{backoffVariantNamed(context, student.variant),
                       timeoutVariantNamed(context, student.variant), student.variant};
  const sortedWork sorted = sortWork(files);
  markHandWork(context, sorted.pieces, own, student);
  markPrograms(context, sorted.programs, own.numbers, own.timeout, own.name, scratch,
               student.variant + "\t" + student.email, student);
  double grade = 0;
  for (const partMark& part : student.parts) grade += part.points;
  student.grade = std::clamp(grade, 0.0, context.maximumGrade);
}

}  // namespace lumaroMark
