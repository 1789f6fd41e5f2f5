#pragma once
// The display scales of the steel report's equation pictures: three tables over one list of
// picture names. A negative scale: that table does not hold the picture.

#include <string>

constexpr int EquationPictureCount = 125;

struct EquationScaleRow {
    const char* key;  // the picture's file name, compared whole and case-sensitive
    double scale[3];
};

extern const EquationScaleRow EquationImageScales[EquationPictureCount];

// The scale of the picture named fileName in table (0 to 2); 1 when the table is not one of the
// three or does not hold the name.
double EquationImageScaleOf(int table, const std::string& fileName);

// The table the pictures are drawn for: under it every picture shows its text at one size
// (a name the table does not hold is shown at scale 1, and drawn for it). Reports that show
// the pictures choose this table.
constexpr int EquationPictureTable = 1;

// The scale a picture is drawn for: its scale in that table, 1 where the table has none.
double EquationPictureDesignScale(const std::string& fileName);

// The pictures are drawn with a font of this many pixels to the em, at the density that makes
// the em 8 pt tall once shown at 0.55 times the picture's scale: 0.55 * scale * pixels * 9 dpi.
constexpr double EquationPictureFontPixels = 40;
double EquationPictureDensity(const std::string& fileName);  // dots per inch
