#include "student_marking.h"

#include <algorithm>

#include "copies.h"
#include "program_runs.h"
#include "text_file.h"
#include "trace_step_page.h"
#include "work_check.h"

namespace lumaroMark {
namespace {

// What a file handed in that is no work of any part is told, to the student and the teacher,
// who looks at it by hand.
constexpr const char* notWork =
    "neither a trace, a time-out table nor a program of the exercise: not marked";

int64_t trace5Slots(const markingContext& context) {
  return partNamed(context.rules, trace5Part)->minimumSlots;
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
  part.firstWrongRule = judged.firstWrongRule;
  part.points = judged.right ? part.maxPoints : 0;
  if (!judged.right) {
    part.explained = judged.explained;
    part.stepPage = traceStepPage(program.name, file.bytes, file.path, own.numbers->text);
    findTraceCopy(context, program, file.bytes, strictness::asWritten, own.name, part);
  }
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
bool isNamedTable(const handedFile* file, std::string_view name) {
  return baseName(file->path) == name;
}

// The tables a part of time-out tables is out of: each handed in, and rtt-table's three
// where one of them is.
std::size_t tablesExpected(const std::vector<const handedFile*>& tables) {
  std::size_t named = 0;
  std::size_t others = 0;
  for (const handedFile* file : tables) {
    (namedTableSettings(baseName(file->path)) ? named : others) += 1;
  }
  return others + (named == 0 ? 0 : std::max(named, std::size(timeoutTableNames)));
}

// rtt-table's tables that are missing, where one of them was handed in: "P3B.txt, P3C.txt".
std::string missingTables(const std::vector<const handedFile*>& tables) {
  std::string missing;
  for (const char* name : timeoutTableNames) {
    if (std::none_of(tables.begin(), tables.end(),
                     [&](const handedFile* file) { return isNamedTable(file, name); })) {
      missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
  }
  return missing;
}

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
    const std::string name(baseName(file->path));
    const verdict judged = checkTableOf(file->bytes, *settings, strictness::asWritten, &name);
    if (judged.right) {
      ++right;
    } else if (marked.firstWrong.empty()) {
      marked.explained = judged.explained;
      marked.stepPage = judged.stepPage;
      marked.firstWrong = std::string(baseName(file->path)) + ": " + judged.firstWrong;
      marked.firstWrongRule = judged.firstWrongRule;
      if (!namedTableSettings(baseName(file->path)))
        findTableCopy(context, file->bytes, own.name, marked);
    }
  }
  // rtt-table writes three tables: one of them handed in asks for all three.
  const std::size_t expected = tablesExpected(tables);
  if (marked.firstWrong.empty() && expected > tables.size()) {
    marked.firstWrong = missingTables(tables) + " not handed in";
  }
  marked.right =
      checked > 0 && right == checked && marked.trouble.empty() && expected == tables.size();
  marked.points = checked > 0 ? part.maxPoints * right / static_cast<double>(expected) : 0;
  keepBetter(part, std::move(marked));
}

// A trace or table handed in that is no text file (saved as UTF-16, a document, a picture) is
// no work to check: the student is told why in the checkers' words, and the teacher looks at
// it by hand. Its part, where its name gives one, shows it as not marked.
void refuseNonText(const handWork& piece, const std::string& reason, studentMark& student) {
  const std::string trouble = "not a text file: " + reason;
  student.troubles.push_back(piece.file->path + ": " + trouble);
  partMark* part = partOf(student, piece.part);
  if (part == nullptr) return;
  partMark refused = *part;
  refused.handedIn = true;
  refused.source = piece.file->path;
  refused.trouble = trouble;
  keepBetter(*part, std::move(refused));
}

void markHandWork(const markingContext& context, const std::vector<handWork>& work,
                  const ownVariant& own, studentMark& student) {
  std::vector<const handedFile*> tables;
  for (const handWork& piece : work) {
    const std::string notText = lines::notTextReason(piece.file->bytes);
    if (!notText.empty()) {
      refuseNonText(piece, notText, student);
      continue;
    }
    const traceCheck::traceProgram* program = programOfPart(piece.part);
    const bool namedTable = piece.part == rttTablePart;
    if (!namedTable && program == nullptr) {
      if (looksLikeTimeoutTable(piece.file->bytes)) {
        tables.push_back(piece.file);
        continue;
      }
      if (own.numbers != nullptr)
        program = traceProgramByContent(piece.file->bytes, own.numbers->numbers);
      if (program == nullptr) {
        student.troubles.push_back(piece.file->path + ": " + notWork);
        continue;
      }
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

partMark* partOf(studentMark& student, std::string_view name) {
  for (partMark& part : student.parts) {
    if (part.part == name) return &part;
  }
  return nullptr;
}

void keepBetter(partMark& kept, partMark candidate) {
  const bool marked = candidate.trouble.empty() && !kept.trouble.empty();
  const bool better = !kept.handedIn || marked || candidate.points > kept.points ||
                      (candidate.points == kept.points && candidate.program && !kept.program);
  if (better) kept = std::move(candidate);
}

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
  for (const std::string& path : sorted.ignored) student.troubles.push_back(path + ": " + notWork);
  markPrograms(context, sorted.programs, own, scratch, student.variant + "\t" + student.email,
               student);
  double grade = 0;
  for (const partMark& part : student.parts) grade += part.points;
  student.grade = std::clamp(grade, 0.0, context.maximumGrade);
}

}  // namespace lumaroMark
