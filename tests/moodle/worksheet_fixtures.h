// Grading worksheets as Moodle 5.0.6 downloads them: UTF-8 with a byte-order mark, commas,
// "\n" line ends, cells quoted as its writer quotes them.
#pragma once

#include <string>

namespace fixtures {

inline const std::string byteOrderMark = "\xEF\xBB\xBF";

// An English site, an assignment with file submissions.
inline const std::string englishHeader =
    "Identifier,\"Full name\",\"Email address\",Status,Grade,\"Maximum grade\",\"Grade can be "
    "changed\",\"Last modified (submission)\",\"Last modified (grade)\",\"Feedback comments\"\n";
inline const std::string anaRow =
    "\"Participant 41\",\"Ana García\",s01@example.org,\"Submitted for grading -  - \",,10.00,Yes,"
    "\"Thursday, 31 December 2026, 8:11 PM\",-,\n";
inline const std::string zoeRow =
    "\"Participant 262\",\"Zoë O'Neill\",s02@example.org,\"Draft (not submitted) -  - \",,10.00,"
    "Yes,\"Thursday, 31 December 2026, 8:11 PM\",-,\n";
inline const std::string underscoreRow =
    "\"Participant 7\",\"Ana_Maria Pop\",s03@example.org,\"Submitted for grading -  - \",,10.00,"
    "Yes,\"Thursday, 31 December 2026, 8:11 PM\",-,\n";
inline const std::string englishSheet =
    byteOrderMark + englishHeader + anaRow + zoeRow + underscoreRow;

// An assignment without file submissions: no "Last modified (submission)", a status of "' - ".
inline const std::string noSubmissionsSheet =
    byteOrderMark +
    "Identifier,\"Full name\",\"Email address\",Status,Grade,\"Maximum grade\",\"Grade can be "
    "changed\",\"Last modified (grade)\",\"Feedback comments\"\n"
    "\"Participant 41\",\"Ana García\",s01@example.org,\"' - \",,10.00,Yes,-,\n";

// Blind marking: rows named "Participant <number>", without names.
inline const std::string blindSheet =
    byteOrderMark +
    "Identifier,Status,Grade,\"Maximum grade\",\"Grade can be changed\",\"Last modified "
    "(submission)\",\"Last modified (grade)\",\"Feedback comments\"\n"
    "\"Participant 41\",\"Submitted for grading -  - \",,10.00,Yes,\"Thursday, 31 December 2026, "
    "8:11 PM\",-,\n";

// A site in another language: none of the headers is English, a grade has a decimal comma.
inline const std::string germanSheet =
    byteOrderMark +
    "Bezeichner,\"Vollständiger Name\",E-Mail-Adresse,Status,Bewertung,\"Bestmögliche "
    "Bewertung\",\"Bewertung kann geändert werden\",\"Zuletzt geändert (Abgabe)\",\"Zuletzt "
    "geändert (Bewertung)\",Feedback-Kommentare\n"
    "\"Teilnehmer/in 41\",\"Ana García\",s01@example.org,\"Zur Bewertung abgegeben -  - \",,"
    "\"10,00\",Ja,\"Donnerstag, 31. Dezember 2026, 20:11\",-,\n"
    "\"Teilnehmer/in 262\",\"Zoë O'Neill\",s02@example.org,\"Entwurf (nicht abgegeben) -  - \","
    "\"7,50\",\"10,00\",Ja,\"Donnerstag, 31. Dezember 2026, 20:11\",-,\n";

}  // namespace fixtures
