#pragma once
// The numbered result tables as data: each table's title, its prompt texts, how its rows are
// walked and its columns (heading, unit slot, source). A row is a key (combination, record,
// station); its cells are made from the model's records when asked for, never kept as text.
// The result tables of the program and the report's tables read their numbers through here.
#include <cstdint>
#include <string>
#include <vector>

#include "libs/zelFEM/pqUnit.h"

class CpqStruct;

// Unit slots of columns that have no unit of the model's.
enum ResultColumnUnit : int {
    RESULT_TEXT = -1,       // an id, a name or a combination: no unit, not a number
    RESULT_PLAIN = -2,      // a number without unit, four decimals
    RESULT_DEGREES = -3,    // an angle, three decimals
    RESULT_PERCENT_L = -4,  // a position along a member, stored as a fraction, shown in percent
    RESULT_SECONDS = -5,    // these four and the next: four significant digits
    RESULT_HERTZ = -6,
    RESULT_RAD_PER_S = -7,
    RESULT_EIGENVALUE = -8,    // (rad/sec)^2
    RESULT_RATIO = -9,         // a ratio, "-" when not finite
    RESULT_DIRECTION = -10,    // a direction cosine, three decimals, no unit
    RESULT_SIGNIFICANT = -11,  // a number without unit, four significant digits
    // Reinforcement per unit of run, in the reinforcement area's precision: stirrups per
    // dimension unit of spacing (Av/s), slab steel per length unit of width.
    RESULT_AREA_PER_DIMENSION = -12,
    RESULT_AREA_PER_LENGTH = -13,
};

// Where a cell comes from: a non-negative source is a position in the row's value list (what
// the row kind computes for it); the negative ones are the row's texts.
enum ResultColumnSource : int {
    SOURCE_COMBINATION = -1,  // the load combination's name
    SOURCE_ID = -2,           // the entity's id
    SOURCE_LOCATION = -3,     // "Center", "Node <id>" or the station's label
    SOURCE_MODE = -4,         // 1-based mode number
    SOURCE_COMPONENT = -5,    // the envelope component's name
    SOURCE_MAX_COMBINATION = -6,
    SOURCE_MIN_COMBINATION = -7,
    SOURCE_NAME = -8,         // statistics item or group name
    SOURCE_UNIT = -9,         // statistics: the item's unit name
    SOURCE_NODE = -10,        // member end: the end's node
};

struct ResultColumn {
    const char* Heading;
    int UnitSlot;  // 0..17, or a ResultColumnUnit
    int Source;    // >= 0 value position, or a ResultColumnSource
};

// How a table's rows are walked.
enum class ResultRowKind {
    Nodal,           // one row per record of a six-value list (per combination)
    MemberEnd,       // two rows per member: its first and last station
    MemberStation,   // one row per station
    MemberStress,    // one row per station: N/A and the bending stresses at the extreme fibres
    Shell4,          // one row per Shell4 and output location
    Shell4Nodal,     // one row per Shell4 and corner: the nodal resultants
    Brick,           // one row per brick and output point
    BrickNodal,      // one row per brick and corner
    Constraint,      // multi-DOF constraint forces
    Eigenvalue,      // one row per mode
    Eigenvector,     // one row per mode and node
    Participation,   // one row per response-spectrum mode
    ModeNodal,       // one row per response-spectrum mode and node of one list
    Drift,           // one row per drift node (per combination)
    NodalEnvelope,   // one row per node and component
    MemberEnvelope,  // one row per member, station and component
    RcEnvelope,      // one row per station of the concrete design envelope
    WoodArmer,       // one row per Shell4 and point
    RcBeam,
    RcColumn,
    RcShear,
    RcPlate,
    Statistics,      // one row per item
    GroupResultant,  // one row per resultant group (per combination)
};

// Which list a Nodal, ModeNodal or NodalEnvelope table reads.
enum ResultList : int {
    LIST_DISPLACEMENTS,
    LIST_SUPPORT_REACTIONS,
    LIST_NODAL_SPRINGS,
    LIST_LINE_SPRINGS,
    LIST_SHELL3_SPRINGS,
    LIST_SHELL4_SPRINGS,
    LIST_COUPLED_SPRINGS,
    LIST_TOP = 0,     // shell stresses: the layer
    LIST_BOTTOM = 1,
};

struct ResultTableLayout {
    int Number;
    const char* Title;
    const char* Prompt;  // status-bar prompt and tooltip, "" where the command has none
    ResultRowKind Rows;
    int List;            // the list, layer or response-spectrum list the rows read
    bool ModalCombination;  // rows from the response-spectrum modal combination
    const char* FilledBy;   // the line shown when the table has no results
    std::vector<ResultColumn> Columns;
};

const std::vector<ResultTableLayout>& ResultTableLayouts();
// Null for a number without a table.
const ResultTableLayout* FindResultTableLayout(int number);

struct ResultRowKey {
    int32_t Combination = -1;  // position in the combination list; -1 none or the modal combination
    int32_t Record = 0;        // position in the row kind's list
    int32_t Station = 0;       // station, location, corner, component or mode
};

struct ResultRowChoice {
    int Combination = -1;  // -1: all combinations
    bool SelectedOnly = false;
};

// The keys of the table's rows, in the order shown.
std::vector<ResultRowKey> MakeResultRows(const CpqStruct& model, const ResultTableLayout& layout,
                                         const ResultRowChoice& choice);
// Whether the table's rows depend on a load combination (a combination choice applies).
bool ResultTableByCombination(const ResultTableLayout& layout);

// The heading of a column with its unit: "Dx (in)".
std::string ResultHeading(const pqUnit& units, const ResultColumn& column);
std::string ResultUnitName(const pqUnit& units, int slot);
// Every number of the tables and reports is printed by these: a zero never with a sign, a value
// that is not zero never as zero (too small for its decimals, it shows two significant digits:
// "1.2e-05"), and one of ten million or more in the compact form ("1.6e+08").
// `value` with `decimals` decimals by the rule above.
std::string FixedNumberText(double value, int decimals);
// A span or drift ratio: one decimal below 1000, four significant digits from there on, "0"
// below the decimal shown, "-" when not finite.
std::string RatioText(double value);
// A value of unit slot `slot` in the slot's precision; "?" for an unknown precision.
std::string FormatResultNumber(const pqUnit& units, double value, int slot);
// A value (after the model's round-off when `rounded`) in its slot's precision or the
// column's fixed format.
std::string ResultNumberText(const CpqStruct& model, double value, int slot, bool rounded = true);
// A number of a column as the table prints it: displacements, reactions and member forces
// after the model's round-off, the other values as stored; in the column's unit precision.
std::string ResultValueText(const CpqStruct& model, const ResultTableLayout& layout, size_t column, double value);
// One cell of a row.
std::string ResultCellText(const CpqStruct& model, const ResultTableLayout& layout, const ResultRowKey& key,
                           size_t column);
// Every cell of a row, its numbers worked out once (copying whole tables).
std::vector<std::string> ResultRowCells(const CpqStruct& model, const ResultTableLayout& layout, const ResultRowKey& key);
// Whether a cell holds one of its member's extremes, drawn red: in the segmental tables a force
// or moment at a station where that component is largest or smallest, a deflection where it
// is largest (the stations the report marks red).
bool ResultCellExtreme(const CpqStruct& model, const ResultTableLayout& layout, const ResultRowKey& key, size_t column);
// Appends a row's cells, tab-separated and ended by "\r\n" (copying whole tables: `scratch`
// keeps its storage from row to row).
void AppendResultRow(std::string& out, const CpqStruct& model, const ResultTableLayout& layout, const ResultRowKey& key,
                     std::vector<double>& scratch);
// The numbers of a row, by value position (what non-negative sources point at).
std::vector<double> ResultRowValues(const CpqStruct& model, const ResultTableLayout& layout, const ResultRowKey& key);

// A brick's principal stresses from its tensor (Sxx, Syy, Szz, Sxy, Syz, Sxz), into the values
// the principal-stress columns read: S1 (largest), S3 (smallest), Von Mises, then the
// directions of S1 and of S3. Work matrices are kept from call to call. False when the
// rotations did not converge (the values are the last ones reached); a tensor that is not
// finite gives not-a-number everywhere.
class BrickPrincipalSolver {
public:
    static constexpr int ValueCount = 9;
    BrickPrincipalSolver();
    ~BrickPrincipalSolver();
    BrickPrincipalSolver(const BrickPrincipalSolver&) = delete;
    BrickPrincipalSolver& operator=(const BrickPrincipalSolver&) = delete;
    bool Solve(const double stress[6], double out[ValueCount]);

private:
    double** A;
    double** V;
};

// Precision codes 0..12 as decimals: 0-5 fixed, 6-11 exponent form, 12 fifteen digits.
extern const int ResultPrecisionDigits[13];
