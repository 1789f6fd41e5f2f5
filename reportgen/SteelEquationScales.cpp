/*
 * Holds one row per equation picture with its display scale in three tables, and answers lookups
 * by table and file name. The lookups build on each other: the density a picture is drawn at comes
 * from its design scale, which is its scale in EquationPictureTable, which in turn comes from a
 * linear search of the rows. A failed lookup gives scale 1 instead of an error, so a misspelt name
 * goes unnoticed here. The drawing tool and the report must use the same rows, or the text in the
 * pictures changes size.
 */
#include "reportgen/SteelEquationScales.h"

// The display scale of each equation picture in the three scale tables; kNo: the table does
// not hold the picture.

namespace {
// The lookup tests for a scale above 0, so a negative entry reads as absent and can never reach a
// size calculation.
constexpr double kNo = -1;
}

// EquationPictureCount fixes the array's length: a row too many does not compile, while a row too
// few leaves a last entry with a null key, which FindRow would then compare with a string. Change
// the count together with the rows. The middle scale of a row also sets the density of the drawn
// file, so after changing it the picture has to be drawn again; the outer two only affect display.
const EquationScaleRow EquationImageScales[EquationPictureCount] = {
    {"0.45_sqrt_E_Fy_less_than_b_t_less_than_0.91_sqrt_E_Fy.png", { 0.9,  0.9,  0.9}},
    {"0.56_sqrt_E_Fy_less_than_b_t_less_than_1.03_sqrt_E_Fy.png", { 0.9,  0.9,  0.9}},
    {"0.64_sqrt_Ekc_Fy_less_than_b_t_less_than_1.17_sqrt_Fy_Ekc.png", { 0.9,  0.9,  0.9}},
    {"1.10_sqrt_kvE_Fy_less_than_h_tw_less_than_1.37_sqrt_kvE_Fy.png", { 1.1,  1.1,  1.1}},
    {"2.45_sqrt_E_Fy_less_than_h_t_less_than_3.07_sqrt_E_Fy.png", { 0.9,  0.9,  0.9}},
    {"f_with_notes.png", {1.35, 1.35, 1.35}},
    {"Ieff.png", {1.35, 1.35, 1.35}},
    {"kc_with_notes.png", {1.42, 1.42, 1.42}},
    {"Mp_equal_FyZx_less_than_1.6FySxc.png", {1.05, 1.05, 1.05}},
    {"TblB4.1b.16pw.png", { 1.7,  1.7,  1.7}},
    {"Eq.C2-2b.png", { kNo, 1.15, 1.15}},
    {"Eq.E4-2.png", {1.15,  kNo,  kNo}},
    {"Eq.E4-2_clean.png", {1.15,  kNo,  kNo}},
    {"Eq.E4-3.png", { kNo, 1.25, 1.25}},
    {"Eq.E4-3_clean.png", { kNo, 1.25, 1.25}},
    {"Eq.E4-4.png", { kNo,  1.5,  1.5}},
    {"Eq.E4-4_clean.png", { kNo,  1.5,  1.5}},
    {"Eq.E4-5.png", { 1.1,  kNo,  kNo}},
    {"Eq.E4-5_clean.png", { 1.1,  kNo,  kNo}},
    {"Eq.E4-6.png", { 1.5,  kNo,  kNo}},
    {"Eq.E4-6_clean.png", { 1.5,  kNo,  kNo}},
    {"Eq.E6-2b.png", {1.13,  kNo,  kNo}},
    {"Eq.E7-2_clean.png", { kNo,  1.2,  1.2}},
    {"Eq.E7-3.png", {1.15,  kNo,  kNo}},
    {"Eq.E7-14.png", {1.25,  kNo,  kNo}},
    {"Eq.F2-2.png", {1.25, 1.25, 1.25}},
    {"Eq.F2-2_clean.png", {1.25, 1.25, 1.25}},
    {"Eq.F2-4.png", {1.15, 1.15, 1.15}},
    {"Eq.F2-4_clean.png", {1.15, 1.15, 1.15}},
    {"Eq.F2-6.png", { 1.1,  1.1,  1.1}},
    {"Eq.F2-6_clean.png", { 1.1,  1.1,  1.1}},
    {"Eq.F2-8a.png", {1.15, 1.15, 1.15}},
    {"Eq.F2-8a_clean.png", {1.15, 1.15, 1.15}},
    {"Eq.F2-8b.png", { 1.2,  1.2,  1.2}},
    {"Eq.F2-8b_clean.png", { kNo, 1.35, 1.35}},
    {"Eq.F3-1.png", { 1.1,  1.1,  1.1}},
    {"Eq.F3-1_clean.png", { 1.1,  1.1,  1.1}},
    {"Eq.F4-2.png", {1.25, 1.25, 1.25}},
    {"Eq.F4-2_clean.png", {1.25, 1.25, 1.25}},
    {"Eq.F4-5.png", {1.15, 1.15, 1.15}},
    {"Eq.F4-5_clean.png", {1.15, 1.15, 1.15}},
    {"Eq.F4-8.png", { 1.1,  1.1,  1.1}},
    {"Eq.F4-8_clean.png", { 1.1,  1.1,  1.1}},
    {"Eq.F4-9b.png", {1.25, 1.25, 1.25}},
    {"Eq.F4-9b_clean.png", {1.25, 1.25, 1.25}},
    {"Eq.F4-11_clean.png", {1.13, 1.13, 1.13}},
    {"Eq.F4-13.png", {1.35, 1.35, 1.35}},
    {"Eq.F4-13_clean.png", {1.35, 1.35, 1.35}},
    {"Eq.F4-16b.png", {1.05, 1.05, 1.05}},
    {"Eq.F4-16b_clean.png", {1.05, 1.05, 1.05}},
    {"Eq.F5-3.png", { 1.2,  1.2,  1.2}},
    {"Eq.F5-3_clean.png", { 1.2,  1.2,  1.2}},
    {"Eq.F5-6.png", {1.15, 1.15, 1.15}},
    {"Eq.F5-6_clean.png", {1.15, 1.15, 1.15}},
    {"Eq.F5-8.png", { 1.1,  1.1,  1.1}},
    {"Eq.F5-8_clean.png", { 1.1,  1.1,  1.1}},
    {"Eq.F6-2.png", {1.25, 1.25, 1.25}},
    {"Eq.F6-2_clean.png", {1.25, 1.25, 1.25}},
    {"Eq.F7-2.png", {1.35, 1.35, 1.35}},
    {"Eq.F7-2_clean.png", {1.35, 1.35, 1.35}},
    {"Eq.F7-4.png", {1.05, 1.05, 1.05}},
    {"Eq.F7-4_clean.png", {1.05, 1.05, 1.05}},
    {"Eq.F7-5.png", {1.35,  1.1,  1.1}},
    {"Eq.F7-5_clean.png", {1.35,  1.1,  1.1}},
    {"Eq.F7-6.png", { kNo, 1.25, 1.25}},
    {"Eq.F7-6_clean.png", { kNo, 1.25, 1.25}},
    {"Eq.F7-8.png", { kNo,  kNo, 1.25}},
    {"Eq.F7-8_clean.png", { kNo,  kNo, 1.25}},
    {"Eq.F7-10.png", { kNo, 1.25,  kNo}},
    {"Eq.F7-10_clean.png", { kNo, 1.25,  kNo}},
    {"Eq.F9-4.png", {1.15,  kNo,  kNo}},
    {"Eq.F9-4_clean.png", {1.15,  kNo,  kNo}},
    {"Eq.F9-6.png", {1.25,  1.1,  1.1}},
    {"Eq.F9-6_clean.png", {1.25,  1.1,  1.1}},
    {"Eq.F9-9.png", { kNo, 1.15, 1.15}},
    {"Eq.F9-9_clean.png", { kNo, 1.15, 1.15}},
    {"Eq.F9-10.png", { 1.3,  kNo,  kNo}},
    {"Eq.F9-14.png", { kNo, 1.31, 1.31}},
    {"Eq.F9-14_clean.png", { kNo, 1.31, 1.31}},
    {"Eq.F10-2.png", { kNo, 1.25, 1.25}},
    {"Eq.F10-2_clean.png", { kNo, 1.25, 1.25}},
    {"Eq.F10-3.png", {1.15,  1.1,  1.1}},
    {"Eq.F10-3_clean.png", {1.35,  kNo,  kNo}},
    {"Eq.F10-4.png", { kNo, 1.15, 1.15}},
    {"Eq.F10-4_clean.png", { kNo, 1.15, 1.15}},
    {"Eq.F10-5.png", { 1.2,  1.2,  1.2}},
    {"Eq.F10-5_clean.png", { 1.2,  1.2,  1.2}},
    {"Eq.F10-5a.png", { kNo,  1.1,  1.1}},
    {"Eq.F10-5a_clean.png", { kNo,  1.1,  1.1}},
    {"Eq.F10-5b.png", { kNo, 1.25, 1.25}},
    {"Eq.F10-5b_clean.png", { kNo, 1.25, 1.25}},
    {"Eq.F10-6.png", { kNo, 1.15, 1.15}},
    {"Eq.F10-6_clean.png", { kNo, 1.15, 1.15}},
    {"Eq.F10-6a.png", { 1.3, 1.25, 1.25}},
    {"Eq.F10-6a_clean.png", {1.15, 1.25, 1.25}},
    {"Eq.F10-6b.png", {1.25, 1.35, 1.35}},
    {"Eq.F10-6b_clean.png", { 1.2, 1.15, 1.15}},
    {"Eq.F10-7.png", {1.25,  kNo,  kNo}},
    {"Eq.F10-7_clean.png", {1.25,  kNo,  kNo}},
    {"Eq.F11-2.png", {1.15, 1.15, 1.15}},
    {"Eq.F11-2_clean.png", {1.15, 1.15, 1.15}},
    {"Eq.F11-3.png", { kNo,  kNo, 1.25}},
    {"Eq.F11-3_clean.png", { kNo,  kNo, 1.25}},
    {"Eq.F13-8.png", { 1.1,  1.1,  1.1}},
    {"Eq.F13-8_clean.png", { 1.1,  1.1,  1.1}},
    {"Eq.F13-9.png", { 1.3,  1.3,  1.3}},
    {"Eq.F13-9_clean.png", {1.25,  1.3,  1.3}},
    {"Eq.G2-6-with-notes.png", { 1.2,  1.1,  1.1}},
    {"Eq.G2-6-with-notes_clean.png", { 1.3,  1.1,  1.1}},
    {"Eq.G2-7.png", { kNo,  1.1,  1.1}},
    {"Eq.G2-7_clean.png", { kNo,  1.1,  1.1}},
    {"Eq.G2-8.png", { kNo, 1.25, 1.25}},
    {"Eq.G2-8_clean.png", { kNo, 1.25, 1.25}},
    {"Eq.G2-12.png", { kNo,  kNo, 1.25}},
    {"Eq.G2-12_clean.png", { kNo,  kNo, 1.25}},
    {"Eq.G2-13.png", { kNo,  kNo, 1.15}},
    {"Eq.G2-13_clean.png", { kNo,  kNo, 1.15}},
    {"Eq.G2-15.png", { kNo,  kNo,  1.2}},
    {"Eq.G2-15_clean.png", { kNo,  kNo,  1.2}},
    {"Eq.G3-2.png", { 1.1,  kNo,  kNo}},
    {"Eq.G3-2_clean.png", { 1.1,  kNo,  kNo}},
    {"Eq.H1-2.png", { 1.1,  1.1,  1.1}},
    {"Eq.H1-2_clean.png", { 1.1,  1.1,  1.1}},
    {"Eq.H2-1.png", {1.25, 1.25, 1.25}},
    {"Eq.H2-1_clean.png", {1.25, 1.25, 1.25}},
};

namespace {

// Returns a pointer into the static array, valid for the whole run, or null for an unknown name.
// If a name stood twice, the first row would win.
const EquationScaleRow* FindRow(const std::string& fileName)
{
    for (const EquationScaleRow& row : EquationImageScales)
        if (fileName == row.key) return &row;
    return nullptr;
}

}  // namespace

double EquationImageScaleOf(int table, const std::string& fileName)
{
    // Keeps the index inside scale[3]; a table number out of range gets the neutral scale before
    // any search is made.
    if (table < 0 || table > 2) return 1.0;
    const EquationScaleRow* row = FindRow(fileName);
    // The null test must come first, since an unknown name has no row to read. "Eq.E4-2.png" gives
    // 1.15 in table 0, but 1 in tables 1 and 2, where its entry is kNo.
    return row && row->scale[table] > 0 ? row->scale[table] : 1.0;
}

double EquationPictureDesignScale(const std::string& fileName)
{
    return EquationImageScaleOf(EquationPictureTable, fileName);
}

double EquationPictureDensity(const std::string& fileName)
{
    // 72 / 8 is the number of 8 pt ems in an inch. A scale of 1 gives 0.55 * 40 * 9 = 198 dpi, and
    // 1.25 gives 247.5 dpi. At 247.5 dpi the 40 pixel em is 11.64 pt at full size, and 0.55 * 1.25
    // brings it back to 8 pt. A larger scale thus means a denser file, not larger text.
    return 0.55 * EquationPictureDesignScale(fileName) * EquationPictureFontPixels * 72.0 / 8.0;
}
