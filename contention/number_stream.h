// The random-number stream: the decimal integers of "Lumaro_part1_rn.txt", taken one word
// at a time and only when a draw needs one.
//
// Words are separated by white space (blank, tab, newline, carriage return, vertical tab, form
// feed). A word is a number when it is an optional sign followed by decimal digits and its
// value lies in 0 ... 2147483647 ("-0" is 0). Anything else stops the run with a message that
// names the file, the word and its position; a word that is never taken is never judged, and
// an invalid word is judged as soon as the bytes that its message shows have been read.
// When the file runs out, the last number taken is used again for every later draw.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace contention {

// The random-number file, looked up in the current directory.
inline constexpr const char* file = "Lumaro_part1_rn.txt";

// How many bytes of a word a message shows; longer words are cut and marked.
inline constexpr std::size_t shownWordLength = 40;

struct numberStream {
  int descriptor;                    // the open file, or -1
  const char* name;                  // the file's name, for messages
  std::array<char, 1 << 16> buffer;  // bytes read from the file, not yet taken
  std::size_t position;              // next byte of buffer to take
  std::size_t filled;                // bytes of buffer that hold file content
  bool endOfFile;                    // the file has no more bytes
  int readError;                     // errno of a failed read, or 0
  int64_t wordsTaken;                // words taken so far, numbers and invalid ones
  int64_t line;                      // line of the next byte, counted from 1
  int32_t numFromFile;               // the number taken most recently; 0 before the first
  bool reuseWarned;                  // the warning for an exhausted file has been given
};

// What taking the next word found.
enum class wordStatus { number, notInteger, outOfRange, negative, endOfFile, readFailed };

struct numberWord {
  wordStatus status;
  int32_t value;                           // the number, when status is number
  int64_t index;                           // position of the word in the file, counted from 1
  int64_t line;                            // line on which the word stands, counted from 1
  std::array<char, shownWordLength> text;  // the word's first bytes
  // The word's length in bytes; for a word judged invalid before its end, the bytes taken of
  // it, which are more than the message shows.
  std::size_t length;
};

// Opens the file for reading. Returns 0, or the errno that explains why it cannot be read
// (a directory cannot be read as a file of numbers).
int openNumberStream(numberStream& stream, const char* name);

// Opens the random-number file, or ends the run with "cannot open NAME: why".
void openRandomNumberFile(numberStream& stream);

// Takes the next word of the file and judges it. Never ends the run.
numberWord takeWord(numberStream& stream);

// The message that explains why a word cannot be used, such as
// `Lumaro_part1_rn.txt:3: word 14 "5abc" is not a decimal integer`.
std::string invalidWordMessage(const numberStream& stream, const numberWord& word);

// The part of readNumber that takes a word from the file.
int32_t readNextNumber(numberStream& stream);

// Reads the next number into numFromFile and returns it. An invalid word, an empty file or a
// failed read ends the run with a message; an exhausted file gives the last number again,
// with one warning the first time.
inline int32_t readNumber(numberStream& stream) {
  // Once the file has run out, every later read finds its end again.
  if (stream.reuseWarned) return stream.numFromFile;
  return readNextNumber(stream);
}

// Closes the file.
void closeNumberStream(numberStream& stream);

}  // namespace contention
