// The cells of a comma-separated file as Moodle's writer writes them and its reader reads
// them: a cell in quotes may hold commas, quotes (doubled) and line ends; a backslash in it
// takes the character after it as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet.h"

namespace moodle {

// One line of the file (more where a quoted cell holds a line end).
struct csvRecord {
  std::vector<cellSpan> spans;      // where each cell lies in the bytes
  std::vector<std::string> values;  // what each cell says, quotes taken off
  int64_t line;                     // the line it starts on
};

// The records of bytes from start on; an empty line is no record. name is the file's name for
// the messages of a worksheetError.
std::vector<csvRecord> csvRecords(std::string_view bytes, std::size_t start,
                                  const std::string& name);

// "FILE:LINE: message", as a worksheetError says it.
worksheetError worksheetErrorAt(const std::string& name, int64_t line, const std::string& message);

}  // namespace moodle
