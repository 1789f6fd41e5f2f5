#pragma once

// Text form of the model records: one record per line, as the model file's record sections
// hold them.
//
// Line format
// - Fields are separated by white space (blanks, tabs; several in a row are one separator,
//   leading and trailing white space is ignored). The writer uses one blank.
// - A line holds first the columns that its section's comment line names, in that order,
//   then the record's further fields in a fixed order per type (see pqRecordText.cpp).
// - A line may end after its named columns, or after any further field: the fields it lacks
//   keep the values of a new record of that type (the record's default member values). A
//   line that ends before its last named column, or holds a field that does not parse, fails.
// - A release line may give each end's six coefficients, one coefficient per end (for all six
//   DOFs of that end, as the comment line names them), or none (all 0).
// - Integers are decimal ("-12", "+3" accepted). Flags words are unsigned decimal.
// - Doubles are written in the shortest form that reads back to the same double ("0.1",
//   "3605000", "1e-07"); any decimal or exponent form reads ("2.", ".5", "1E3"). Only finite
//   values read: "nan", "inf" and numbers beyond the double range fail, and writing a record
//   with a value that is not finite throws pqException (such a file would not open again).
//   A field must be a number as a whole: "12abc" or "1.5" in an integer field fails.
// - Labels (names and other texts inside a line): a label made of printable characters
//   without blanks, '"', '[' and not starting with "//" is written as it stands ("Concrete",
//   "W8X10", "Beton-C30/37", "Stahl_ü"). Any other label is written in double quotes, with
//   \\ for a backslash, \" for a quote, \t \n \r, and \xHH for '[' and other control
//   bytes; so a record line never holds a line break, a '[' (hence no section keyword and no
//   end line) or an unescaped quote. A reader also takes \[ for '['. Bytes from 0x80 up (UTF-8) are written as they are. A reader takes an unquoted
//   label up to the next white space and a quoted one up to its closing quote.
// - Six-character degree-of-freedom codes ("111111") and one-character codes are labels.
//
// The insertion operators write the whole line, line end included. The extraction operators
// read one record from a stream that holds one line (an input string stream over it) and set
// the stream's fail bit on a missing named column or a field that does not parse.

#include "libs/zelTools/pqRecords.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

// --- field helpers, shared with the model file's inline sections -----------------------------

// Shortest round-trip text of a double.
std::string pqFormatDouble(double value);
// A double in the general notation with 10 significant digits (as a stream with precision 10).
std::string pqFormatDouble10(double value);
// A label in the form above.
std::string pqFormatLabel(std::string_view label);

// Parse a whole token; false when it is not a number of that type.
bool pqParseInt(std::string_view token, int32_t& value);
bool pqParseUnsigned(std::string_view token, uint32_t& value); // negative values wrap, as a stream reads them
bool pqParseDouble(std::string_view token, double& value);   // finite values only
// The number a text starts with, as atof reads it but always with the dot: blanks, a sign and
// the longest decimal prefix ("1.5in" gives 1.5); 0 when the text starts with no finite number.
double pqLeadingDouble(std::string_view text);

// Skip white space; false at the end of the stream (the line).
bool pqSkipBlanks(std::istream& in);
// Read one field; on a missing field or one that does not parse the stream's fail bit is set.
std::istream& pqReadField(std::istream& in, int32_t& value);
std::istream& pqReadField(std::istream& in, uint32_t& value);
std::istream& pqReadField(std::istream& in, double& value);
std::istream& pqReadField(std::istream& in, std::string& label);
std::istream& pqReadField(std::istream& in, char& code);         // a one-character label
std::istream& pqReadField(std::istream& in, pqDofCode& code);    // a label of at most 6 characters

// --- record operators ---------------------------------------------------------------------------

#define PQ_RECORD_TEXT_OPERATORS(Type)                          \
    std::ostream& operator<<(std::ostream& out, const Type& r); \
    std::istream& operator>>(std::istream& in, Type& r);

PQ_RECORD_TEXT_OPERATORS(pqNd)
PQ_RECORD_TEXT_OPERATORS(pqBm)
PQ_RECORD_TEXT_OPERATORS(pqShell3)
PQ_RECORD_TEXT_OPERATORS(pqShell4)
PQ_RECORD_TEXT_OPERATORS(pqBrick)
PQ_RECORD_TEXT_OPERATORS(pqMat)
PQ_RECORD_TEXT_OPERATORS(pqSect)
PQ_RECORD_TEXT_OPERATORS(pqThick)
PQ_RECORD_TEXT_OPERATORS(pqLevel)
PQ_RECORD_TEXT_OPERATORS(pqBmRcCrit)
PQ_RECORD_TEXT_OPERATORS(pqColRcCrit)
PQ_RECORD_TEXT_OPERATORS(pqPlateRcCrit)
PQ_RECORD_TEXT_OPERATORS(pqSteelCrit)
PQ_RECORD_TEXT_OPERATORS(pqSupt)
PQ_RECORD_TEXT_OPERATORS(pqDiaphragm)
PQ_RECORD_TEXT_OPERATORS(pqMultiDofConstraint)
PQ_RECORD_TEXT_OPERATORS(pqSpring)
PQ_RECORD_TEXT_OPERATORS(pqCoupledSpring)
PQ_RECORD_TEXT_OPERATORS(pqRels)
PQ_RECORD_TEXT_OPERATORS(pqLoadCase)
PQ_RECORD_TEXT_OPERATORS(pqNdLoad)
PQ_RECORD_TEXT_OPERATORS(pqPtLoad)
PQ_RECORD_TEXT_OPERATORS(pqLnLoad)
PQ_RECORD_TEXT_OPERATORS(pqShellLoad)
PQ_RECORD_TEXT_OPERATORS(pqAreaload)
PQ_RECORD_TEXT_OPERATORS(pqThermalLoad)
PQ_RECORD_TEXT_OPERATORS(pqNamedView)

#undef PQ_RECORD_TEXT_OPERATORS
