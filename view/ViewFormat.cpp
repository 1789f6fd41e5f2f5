/*
 * Turns slider positions into size factors and numbers into text, clamping an input outside its
 * range instead of rejecting it.
 */
#include "view/ViewFormat.h"

#include "libs/zelTools/pqFormat.h"

#include <algorithm>
#include <cstdio>

// clang-format off
const ValueFormat ValueFormatTable[ValueFormatCount] = {
    {1, 'f'}, {2, 'f'}, {3, 'f'}, {4, 'f'}, {5, 'f'}, {6, 'f'},
    {1, 'e'}, {2, 'e'}, {3, 'e'}, {4, 'e'}, {5, 'e'}, {6, 'e'},
    {15, 'e'},
};
// clang-format on

double SliderFactor(int slider)
{
    const int s = std::clamp(slider, 0, 100);
    if (s == 50)
        return 1.0;
    if (s < 50)
        return 0.0198 * s + 0.1;
    return 0.18 * s - 8.0;
}

std::string FormatValueText(double value, int precision)
{
    // Index 2 means three fixed decimals, so 1.5 prints as 1.500.
    const ValueFormat& row = ValueFormatTable[std::clamp(precision, 0, ValueFormatCount - 1)];
    return row.Letter == 'e' ? pqFormat("%.*e", row.Digits, value) : pqFormat("%.*f", row.Digits, value);
}
