// class.tsv: which variant each student of a class was given. A header line, then one line a
// student: variant, email, full name and identifier, separated by tabs. The email is the key
// that lasts: the identifier ("Participant 41") is a number of one assignment only.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace moodle {

// A class list that cannot be read: the message starts "FILE:LINE: ".
struct classListError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct classMember {
  std::string variant;  // the variant's folder in the set: "001"
  std::string email;
  std::string fullName;
  std::string identifier;  // as the worksheet of the hand-out's assignment named the student
};

// The header line, "variant\temail\tfull name\tidentifier\n".
std::string_view classListHeader();

// The file's text; a tab or line end inside a field is written as a space.
std::string classListText(const std::vector<classMember>& members);

// Reads the text of a class list; name is the file's name for messages.
std::vector<classMember> parseClassList(std::string_view text, const std::string& name);
std::vector<classMember> readClassList(const std::filesystem::path& file);

// The member of the email, compared without regard to ASCII case; nullptr when none has it.
const classMember* memberByEmail(const std::vector<classMember>& members, std::string_view email);

}  // namespace moodle
