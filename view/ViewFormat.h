#pragma once
// The number rules shared by the load arrows, the labels and the result diagrams: the size
// factor of a 0 to 100 slider and the value texts by display precision index.
#include <string>

// Size factor of a slider value: 0.1 at 0, exactly 1 at 50, 10 at 100, linear on each side
// (0.0198·s + 0.1 below 50, 0.18·s − 8 above). Values outside 0 to 100 are clamped.
double SliderFactor(int slider);

// One row of the value format table: the precision and the printf conversion letter.
struct ValueFormat {
    int Digits;
    char Letter;
};

constexpr int ValueFormatCount = 13;
extern const ValueFormat ValueFormatTable[ValueFormatCount];

// 'value' printed by precision index 'precision' ("%.*f" or "%.*e" with the row's digit
// count). An index outside the table (a hand-edited file) uses the nearest row. The caller
// rounds the value with the model's round-off value first.
std::string FormatValueText(double value, int precision);
