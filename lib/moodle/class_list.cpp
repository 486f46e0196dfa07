/*
 * Turns a class list into tab-separated text and reads such text back, refusing what does not have
 * the exact shape. Reading goes from the file's bytes through the header check to one classMember
 * a line, and the first fault throws, so that a caller gets the whole list or none of it. The
 * header, fieldsPerLine and the order in which fields are written and read must change together.
 */
#include "class_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace moodle {
namespace {

constexpr std::size_t fieldsPerLine = 4;

// A field as a line of the file holds it: a tab or line end would split it.
std::string field(std::string_view text) {
  std::string written(text);
  std::replace_if(
      written.begin(), written.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; },
      ' ');
  return written;
}

// Empty fields are kept, the last one too: "001\ta@b\t\t" gives four fields, two of them empty. An
// empty line gives one empty field, so parseClassList refuses it by its count.
std::vector<std::string> fieldsOf(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.emplace_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

classListError errorAt(const std::string& name, int64_t line, const std::string& message) {
  return classListError(name + ":" + std::to_string(line) + ": " + message);
}

// Changes ASCII letters alone, whatever the locale; the bytes of a UTF-8 letter such as Ä stay as
// they are.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameEmail(std::string_view one, std::string_view other) {
  return one.size() == other.size() &&
         std::equal(one.begin(), one.end(), other.begin(),
                    [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

}  // namespace

std::string_view classListHeader() { return "variant\temail\tfull name\tidentifier\n"; }

std::string classListText(const std::vector<classMember>& members) {
  std::string text(classListHeader());
  for (const classMember& member : members) {
    text += field(member.variant) + "\t" + field(member.email) + "\t" + field(member.fullName) +
            "\t" + field(member.identifier) + "\n";
  }
  return text;
}

std::vector<classMember> parseClassList(std::string_view text, const std::string& name) {
  const std::string_view header = classListHeader();
  // The header must match up to and with its "\n", so a file with "\r\n" line ends is refused
  // here, and so is an empty one.
  if (!text.starts_with(header)) {
    throw errorAt(name, 1,
                  "not a class list: the first line is not \"variant<TAB>email<TAB>full "
                  "name<TAB>identifier\"");
  }
  text.remove_prefix(header.size());
  std::vector<classMember> members;
  for (int64_t line = 2; !text.empty(); ++line) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) throw errorAt(name, line, "the last line has no line end");
    const std::vector<std::string> fields = fieldsOf(text.substr(0, end));
    text.remove_prefix(end + 1);
    if (fields.size() != fieldsPerLine) {
      throw errorAt(name, line, std::to_string(fields.size()) + " fields where a student has 4");
    }
    if (fields[0].empty()) throw errorAt(name, line, "no variant");
    members.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return members;
}

std::vector<classMember> readClassList(const std::filesystem::path& file) {
  std::ifstream input(file, std::ios::binary);
  if (!input) throw classListError(file.string() + ": cannot open: " + std::strerror(errno));
  std::ostringstream bytes;
  bytes << input.rdbuf();
  if (input.bad()) throw classListError(file.string() + ": cannot read: " + std::strerror(errno));
  return parseClassList(bytes.str(), file.string());
}

// The first of several members with the same email wins. The pointer goes into members and holds
// only while that vector is unchanged.
const classMember* memberByEmail(const std::vector<classMember>& members, std::string_view email) {
  // Without this, a missing email would match the first member whose email field is empty.
  if (email.empty()) return nullptr;
  const auto found = std::find_if(members.begin(), members.end(), [&](const classMember& member) {
    return sameEmail(member.email, email);
  });
  return found == members.end() ? nullptr : &*found;
}

}  // namespace moodle
