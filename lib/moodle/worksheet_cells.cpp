/*
 * Splits comma-separated bytes into records that hold each cell twice: as decoded text and as the
 * byte range it came from, quotes included. csvRecords drives one recordReader, whose position and
 * line number carry over from one next() call to the following one. Within a record, a cell's
 * first byte chooses quotedCell or plainCell; both leave position just past the cell, where next()
 * expects a separator or the end.
 */
#include "worksheet_cells.h"

#include <algorithm>

namespace moodle {
namespace {

// Reads one record from bytes at position, which it moves past the record's line end.
class recordReader {
 public:
  recordReader(std::string_view bytes, std::size_t start, const std::string& name)
      : bytes(bytes), name(name), position(start) {}

  bool atEnd() const { return position >= bytes.size(); }

  csvRecord next() {
    csvRecord record{{}, {}, line};
    for (;;) {
      const bool quoted = position < bytes.size() && bytes[position] == '"';
      const std::size_t begin = position;
      std::string value = quoted ? quotedCell() : plainCell();
      record.spans.push_back({begin, position});
      record.values.push_back(std::move(value));
      // Tested before a separator is read, so the last record needs no line end; "a," at the end
      // still gives a second, empty cell.
      if (atEnd()) break;
      const char separator = bytes[position++];
      if (separator == '\n') {
        ++line;
        break;
      }
      if (separator == '\r' && position < bytes.size() && bytes[position] == '\n') {
        ++position;
        ++line;
        break;
      }
      // Only a quoted cell gets here, as in "a"b: plainCell stops nowhere but at a comma, a line
      // end or the end of the bytes.
      if (separator != ',') {
        throw worksheetErrorAt(name, line, "text after the closing quote of a cell");
      }
    }
    return record;
  }

 private:
  std::string plainCell() {
    const std::size_t end = std::min(bytes.find_first_of(",\n", position), bytes.size());
    std::size_t valueEnd = end;
    // A line that ends "\r\n" ends its last cell before the "\r".
    if (end < bytes.size() && bytes[end] == '\n' && end > position && bytes[end - 1] == '\r') {
      --valueEnd;
    }
    std::string value(bytes.substr(position, valueEnd - position));
    position = valueEnd;
    return value;
  }

  std::string quotedCell() {
    // Kept because line moves on while the closing quote is sought; the error names where the cell
    // opened.
    const int64_t firstLine = line;
    std::string value;
    for (++position; position < bytes.size(); ++position) {
      const char byte = bytes[position];
      // The backslash stays in the value, and a quote after it neither closes the cell nor counts
      // as half of a doubled one.
      if (byte == '\\' && position + 1 < bytes.size()) {
        value += byte;
        value += bytes[++position];
        if (bytes[position] == '\n') ++line;
      } else if (byte == '"') {
        if (position + 1 < bytes.size() && bytes[position + 1] == '"') {
          value += '"';
          ++position;
        } else {
          ++position;
          return value;
        }
      } else {
        if (byte == '\n') ++line;
        value += byte;
      }
    }
    throw worksheetErrorAt(name, firstLine, "a quoted cell that is never closed");
  }

  std::string_view bytes;
  const std::string& name;
  std::size_t position;
  // Counted from start, not from the first byte of bytes.
  int64_t line = 1;
};

// A line holding just "" counts as empty too, while "," has two cells and is kept.
bool isEmptyLine(const csvRecord& record) {
  return record.values.size() == 1 && record.values.front().empty();
}

}  // namespace

worksheetError worksheetErrorAt(const std::string& name, int64_t line, const std::string& message) {
  return worksheetError(name + ":" + std::to_string(line) + ": " + message);
}

std::vector<csvRecord> csvRecords(std::string_view bytes, std::size_t start,
                                  const std::string& name) {
  recordReader reader(bytes, start, name);
  std::vector<csvRecord> records;
  while (!reader.atEnd()) {
    csvRecord record = reader.next();
    if (!isEmptyLine(record)) records.push_back(std::move(record));
  }
  return records;
}

}  // namespace moodle
