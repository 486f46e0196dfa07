// A strict reader of JSON documents for the tests of the results files: it takes a document
// only as RFC 8259 has it (strings of well-formed UTF-8, no control character unescaped, no
// trailing comma, nothing after the value) and gives its values to look at.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace jsonCheck {

struct value {
  enum class kind { null, boolean, number, string, array, object } type = kind::null;
  bool boolean = false;
  double number = 0;
  std::string numberText;  // the number as written
  std::string text;        // a string's value, escapes resolved
  std::vector<value> items;
  // An object's members in the document's order: their names, and their values.
  std::vector<std::string> memberNames;
  std::vector<value> memberValues;

  // The member of an object of that name; fails the test where there is none.
  const value& operator[](const std::string& name) const;
};

// The document's value, or nothing with why in error.
std::optional<value> parse(const std::string& document, std::string& error);

}  // namespace jsonCheck
