// A file handed in that is no text at all: a word processor's document, a picture of the
// screen, an archive, UTF-16 text, NUL bytes, random bytes. Each program that reads a trace or
// a table refuses it with one sentence that says what its first bytes are, the same with and
// without --exact, --brief and --html, and never reads a line of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace {

using namespace std::string_literals;

struct nonText {
  const char* name;
  std::string content;
  std::string reason;  // after "FILE is not a text file: "
};

void PrintTo(const nonText& row, std::ostream* out) { *out << row.name; }

// Bytes of no pattern, as a damaged file holds them: a fixed linear congruential sequence.
std::string randomBytes(std::size_t count) {
  std::string bytes;
  uint32_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245U + 12345U;
    bytes += static_cast<char>(state >> 24U);
  }
  return bytes;
}

// UTF-16 text of ASCII: each character with a NUL before (big-endian) or after it.
std::string utf16(const std::string& text, bool bigEndian) {
  std::string bytes;
  for (const char c : text) bytes += bigEndian ? "\0"s + c : c + "\0"s;
  return bytes;
}

const std::string traceStart = std::string(50, '-') + "\nChecking time slot: 0\n";
const std::string documentZip = "PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0word/document.xml"s;

std::vector<nonText> nonTexts() {
  const std::string begins = "it begins with the bytes of ";
  return {
      {"WordProcessorDocument", documentZip + randomBytes(300),
       begins + "a zip archive (a word processor's document?)"},
      {"Pdf", "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n"s + randomBytes(200),
       begins + "a PDF document"},
      {"RichText", "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Times;}}\n" + traceStart,
       begins + "an RTF document (a word processor's)"},
      {"OlderOfficeDocument", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0"s + randomBytes(100),
       begins + "an office document of the older binary form"},
      {"PngScreenshot", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x05\0"s + randomBytes(100),
       begins + "a PNG image"},
      {"JpegPhoto", "\xFF\xD8\xFF\xE0\0\x10JFIF\0"s + randomBytes(100), begins + "a JPEG image"},
      {"PhonePhoto",
       "\0\0\0\x18"
       "ftypheic\0\0\0\0"s +
           randomBytes(100),
       begins + "an HEIF image or an MP4 video (a phone's photo?)"},
      {"GzipArchive", "\x1F\x8B\x08\0"s + randomBytes(100), begins + "a gzip archive"},
      {"CompiledProgram",
       "\x7F"
       "ELF\x02\x01\x01\0"s +
           randomBytes(100),
       begins + "a compiled program (not the trace or table it prints)"},
      {"Utf16WithMark", "\xFF\xFE"s + utf16(traceStart, false),
       "it is UTF-16 text; save it as UTF-8 (or plain text) instead"},
      {"Utf16WithoutMark", utf16(traceStart, true),
       "it is UTF-16 text; save it as UTF-8 (or plain text) instead"},
      {"NulBytes", std::string(4096, '\0'), "it holds only NUL bytes"},
      {"RandomBytes", randomBytes(1000),
       "it holds bytes that are neither text nor UTF-8 characters"},
  };
}

struct reader {
  const char* program;
  std::vector<std::string> options;  // before the file's name
};

const std::vector<reader> readers = {
    {BACKOFF_EXPLAIN, {"pt1b-solver"}},
    {BACKOFF_EXPLAIN, {"--exact", "pt1b-solver"}},
    {BACKOFF_EXPLAIN, {"--html", "pt1b-solver"}},
    {RTT_EXPLAIN, {"--gain", "0.25", "--deviation", "0.5"}},
    {RTT_EXPLAIN, {"--exact", "--gain", "0.25", "--deviation", "0.5"}},
    {RTT_EXPLAIN, {"--html", "--gain", "0.25", "--deviation", "0.5"}},
    {BACKOFF_CHART, {"--"}},
    {RTT_PLOT, {"--svg", "--"}},
};

std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class NonTextFile : public testing::TestWithParam<nonText> {};

// The checkers say so as trouble, exit status 2; the pictures as their own failure, 1.
TEST_P(NonTextFile, IsRefusedInOneSentenceByEveryReader) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, "1 1 3 3 0 1 3 0 3 1 2 1 2\n");
  directory.write("P3C.txt", GetParam().content);
  for (const reader& each : readers) {
    std::vector<std::string> arguments = each.options;
    arguments.emplace_back("P3C.txt");
    const std::string program = nameOf(each.program);
    SCOPED_TRACE(program + " " + arguments.front());
    const harness::runResult run = harness::runIn(directory, each.program, arguments);
    const bool checker = program.find("explain") != std::string::npos;
    EXPECT_EQ(run.exitStatus, checker ? 2 : 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, program + ": P3C.txt is not a text file: " + GetParam().reason + "\n");
  }
}

// Marking a class: the file's line names it once.
TEST_P(NonTextFile, IsOneLineOfTheMarking) {
  harness::scratchDirectory directory;
  directory.write("P3C.txt", GetParam().content);
  const harness::runResult run = harness::runIn(directory, RTT_EXPLAIN, {"--brief", "P3C.txt"});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "P3C.txt is not a text file: " + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Files, NonTextFile, testing::ValuesIn(nonTexts()),
                         [](const testing::TestParamInfo<nonText>& info) {
                           return info.param.name;
                         });

// Text with a stray byte is text: its lines are judged, and the byte is shown escaped where it
// stands. A trace whose header has one Latin-1 letter is wrong at that line.
TEST(TextWithAStrayByte, IsJudgedLineByLine) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, "1 1 3 3 0 1 3 0 3 1 2 1 2\n");
  const harness::runResult trace = harness::runIn(directory, PT1B_SOLVER);
  ASSERT_EQ(trace.exitStatus, 0) << trace.err;
  std::string text = trace.out;
  text.replace(text.find("Checking"), 8,
               "Ch\xe9"
               "cking");
  directory.write("trace.txt", text);
  const harness::runResult run =
      harness::runIn(directory, BACKOFF_EXPLAIN, {"pt1b-solver", "trace.txt"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "backoff-explain: trace.txt:2: expected \"Checking time slot: 0\", found "
            "\"Ch\\xe9cking time slot: 0\": the run starts at slot 0\n");
}

// --- Lines that end with a CR alone, as old Mac editors end them ---

std::string withCarriageReturnsOnly(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = '\r';
  }
  return text;
}

const std::string crNote =
    "its lines end with a CR alone, as old Mac editors end them: each CR is read as the end of "
    "a line";

// Each CR ends a line: the checkers judge the lines with a note (with --exact the CR is the
// difference), and the pictures draw what the file with newlines gives.
TEST(CarriageReturnLineEnds, AreReadAsLineEnds) {
  harness::scratchDirectory directory;
  directory.write(harness::randomNumberFile, "1 1 3 3 0 1 3 0 3 1 2 1 2\n");
  const harness::runResult trace = harness::runIn(directory, PT1B_SOLVER);
  ASSERT_EQ(harness::runIn(directory, RTT_TABLE).exitStatus, 0);
  directory.write("mac-trace.txt", withCarriageReturnsOnly(trace.out));
  directory.write("P3A.txt", withCarriageReturnsOnly(directory.read("P3A.txt")));
  directory.write("table.txt", directory.read("P3B.txt"));

  const harness::runResult explained =
      harness::runIn(directory, BACKOFF_EXPLAIN, {"pt1b-solver", "mac-trace.txt"});
  EXPECT_EQ(explained.exitStatus, 0);
  EXPECT_EQ(explained.err, "backoff-explain: mac-trace.txt: " + crNote + "\n");
  const harness::runResult exact =
      harness::runIn(directory, BACKOFF_EXPLAIN, {"--exact", "pt1b-solver", "mac-trace.txt"});
  EXPECT_EQ(exact.exitStatus, 1);
  EXPECT_EQ(exact.err, "backoff-explain: mac-trace.txt: " + crNote +
                           "\nbackoff-explain: mac-trace.txt:1: expected \"" +
                           std::string(50, '-') + "\", found \"" + std::string(50, '-') +
                           "\\r\": only runs of blanks and tabs, trailing blanks or a CR differ, "
                           "and lines are compared byte for byte\n");

  const harness::runResult table = harness::runIn(directory, RTT_EXPLAIN, {"P3A.txt"});
  EXPECT_EQ(table.exitStatus, 0);
  EXPECT_EQ(table.err, "rtt-explain: P3A.txt:1: note: " + crNote + "\n");

  // The pictures name the file: the same name holds each form in turn.
  for (const auto& [program, content] : std::vector<std::pair<std::string, std::string>>{
           {BACKOFF_CHART, trace.out}, {RTT_PLOT, directory.read("table.txt")}}) {
    directory.write("drawn.txt", content);
    const harness::runResult fromNewlines = harness::runIn(directory, program, {"--", "drawn.txt"});
    directory.write("drawn.txt", withCarriageReturnsOnly(content));
    const harness::runResult fromCarriageReturns =
        harness::runIn(directory, program, {"--", "drawn.txt"});
    EXPECT_EQ(fromCarriageReturns.exitStatus, 0) << fromCarriageReturns.err;
    EXPECT_EQ(fromCarriageReturns.out, fromNewlines.out) << program;
  }
}

}  // namespace
