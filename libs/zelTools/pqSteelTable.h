#pragma once

// The steel section table (aisc16.tbl): one shape a line, described in the file's header.
// Names are compared without regard to case; a double angle "2L<L name>X<spacing>" is derived
// from its single angle with the named back-to-back spacing.

#include "libs/zelTools/pqPropertyRecords.h"
#include "libs/zelTools/pqSectAISC.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

class pqSteelSectionTable
{
public:
    // Parses the table; malformed lines are skipped and named in Warnings().
    explicit pqSteelSectionTable(std::istream& in, const std::string& fileName = "aisc16.tbl");

    // The table of path, read once and read again when the file changes on disk. Throws
    // pqException "Error opening file <path>" when it cannot be read.
    static std::shared_ptr<const pqSteelSectionTable> Open(const std::filesystem::path& path);

    // The shape of that name, or false; double angles are derived.
    bool Find(const std::string& name, pqSect_AISC& out) const;
    const std::vector<pqSect_AISC>& Sections() const { return m_Sections; }
    const std::vector<std::string>& Warnings() const { return m_Warnings; }

private:
    std::vector<pqSect_AISC> m_Sections;   // sorted by upper-case name
    std::vector<std::string> m_Warnings;
};

// Fills s (zeroed first) with the named section read from the table stream; false when the
// name is not there.
bool get_aisc_section(pqSect_AISC& s, std::istream& table, const std::string& name);

// Scales from the table's inches by f: lengths f, areas f², moduli f³, inertias f⁴, Cw f⁶.
void convert_aisc_units(pqSect_AISC& s, double f);

// The solver's section: Ix the major inertia (about local z) with Ay the web shear area along
// local y, Iy the minor inertia with Ax the flange shear area; the id is kept.
void transform_aisc_to_trelvo_section(pqSect& sect, const pqSect_AISC& a);

// The shape code of a table name (pqAiscShape), AISC_UNKNOWN when none fits.
int get_shape(const std::string& name);

// The back-to-back spacing of a double angle name ("2L4X4X1/2X3/8" gives 0.375), 0 when none.
double get_2L_back2back_distance(const std::string& name);

// The double angle of two such angles with their long (or, when the name lists the short leg
// first, short) legs back to back at the spacing.
pqSect_AISC make_double_angle(const pqSect_AISC& angle, double spacing, bool shortLegsBackToBack,
                              const std::string& name);
