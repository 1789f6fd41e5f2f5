#pragma once
// The DXF text of the exchange commands: the ENTITIES section that File > Export to DXF
// writes (members as LINEs, Shell4s as 3DFACEs) and the LINEs and 3DFACEs that File > Import
// from DXF reads from any writer's file. Both sides throw pqException with a text for the user
// (the element and node, or the line of the file); nothing is written or returned then.
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "libs/zelFEM/CpqStruct.h"

// Coordinates in the shortest form that reads back to the same double ("0.1", "1234567",
// "1e-07"); -0 is written as 0.
std::string FormatDxfNumber(double value);

// What the export leaves out of the drawing.
struct DxfExportCounts {
    std::size_t Members = 0, Shell4s = 0;
    std::size_t FrozenMembers = 0, FrozenShell4s = 0, Shell3s = 0, Bricks = 0;
};

// The DXF code of a length unit ($INSUNITS: 1 in, 2 ft, 4 mm, 5 cm, 6 m) from the index of the
// program's length units (in, ft, mm, cm, m), and back; 0 and -1 for a unit the other lacks.
int DxfUnitCodeOf(int lengthUnit);
int LengthUnitOfDxfCode(int code);

// A length unit a drawing's header may name ($INSUNITS 1 to 24): its short name ("dm", "yd")
// and its length in inches. Name is null for 0 (unitless) and for a code DXF does not define.
struct DxfLengthUnit {
    const char* Name = nullptr;
    double Inches = 0.0;
};
DxfLengthUnit DxfLengthUnitOfCode(int code);

// The whole file, lines ending in CR LF: a HEADER section naming the model's length unit
// ($INSUNITS), the ENTITIES section with a LINE per member and a 3DFACE per Shell4 in
// list order (frozen ones left out), trailer. Every node is looked up before anything is
// written: a missing one throws pqException naming the element and the node.
std::string WriteDxfText(const CpqStruct& model, DxfExportCounts* counts = nullptr);

// One group code line and its value line, each trimmed of surrounding white space. False at
// the end of the file before a code line. Throws pqException naming the line for a line of
// more than 25,499 characters and for a code line without its value line. `line` counts the
// lines read (the number of the value line afterwards).
bool ReadDxfPair(std::istream& in, CString& code, CString& value, int& line);

// An entity taken from the file, in file order: 0 LINE, 2 3DFACE, and its four points as they
// stand in the file (no unit or offset applied). A 3DFACE without a fourth corner has its third
// there.
struct ImportedEntity {
    enum Type : int { Line = 0, Face = 2 };
    int EntityType = Line;
    double Points[4][3] = {};
    int FileLine = 0;  // the line of its type name
};

struct DxfImport {
    std::vector<ImportedEntity> Entities;
    // The drawing's unit as its header names it ($INSUNITS), -1 when it names none.
    int InsUnits = -1;
    // Entity types of the ENTITIES section that were passed over, with their counts.
    std::map<std::string, std::size_t> PassedOver;
    // Entities of the drawing's sheet (group 67 = 1: border, title block, viewports), left out
    // whatever their type.
    std::size_t PaperSpace = 0;
};

// Reads the model-space entities of the ENTITIES sections of a text DXF, and $INSUNITS from its
// HEADER; a UTF-8 byte-order mark before the first line is passed over. Throws pqException
// naming the line for a binary file, an overlong line, a group code that is not a whole number,
// a coordinate that is not a number, and a file that ends before its EOF marker.
DxfImport ReadDxfEntities(std::istream& in);

// What ImportDxfEntities made.
struct DxfImportCounts {
    std::size_t Members = 0, Shell4s = 0, Shell3s = 0, Degenerate = 0;
};

// Appends the entities to the model as new nodes, members, Shell4s and Shell3s (a 3DFACE with
// two corners within the model tolerance of each other becomes a Shell3 of the other three;
// one with fewer than three distinct corners is passed over), each point times `scale` plus
// `offset`. New nodes are made for every entity; the caller merges.
DxfImportCounts ImportDxfEntities(CpqStruct& model, const std::vector<ImportedEntity>& entities, double scale,
                                  const double offset[3]);

// Throws pqException naming the entity and its line when one of its points, times `scale` plus
// `offset`, is no finite number (a file unit or an offset that overflows the model's units).
// ImportDxfEntities checks this first and then leaves the model untouched.
void CheckDxfImportRange(const std::vector<ImportedEntity>& entities, double scale, const double offset[3]);
