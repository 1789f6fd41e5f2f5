/*
 * Turns typed node lists and coordinates into numbers, accepting a text only as a whole. Both
 * readers trim the text, split it into items that are views into the caller's text, and check each
 * item against a strict grammar before converting it. Results gather in local variables and reach
 * the outputs only after the last check, which is how a failure leaves those outputs untouched.
 */
#include "libs/zelTools/pqParse.h"

#include "libs/zelTools/pqPointMath.h"
#include "libs/zelTools/pqRecordText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits a trimmed text into its items: between two items blanks, one comma, or one comma with
// blanks. False for an empty text or an empty item.
bool SplitItems(std::string_view text, std::vector<std::string_view>& items)
{
    // The text must already be trimmed: a blank left at its end would be taken for a trailing
    // comma below.
    items.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]) && text[i] != ',')
            ++i;
        // No progress means the item starts at a comma, as in ",1", or at the second comma of
        // "1,,2".
        if (i == start)
            return false;
        items.push_back(text.substr(start, i - start));
        if (i == text.size())
            break;
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        // At most one comma is consumed between items, so a second one is left to fail as an empty
        // item.
        if (i < text.size() && text[i] == ',') {
            ++i;
            while (i < text.size() && IsBlank(text[i]))
                ++i;
        }
        if (i == text.size())
            return false;  // a trailing comma
    }
    return !items.empty();
}

bool ParseId(std::string_view item, int32_t& id)
{
    int64_t value = 0;
    for (char c : item) {
        if (!IsDigit(c))
            return false;
        value = value * 10 + (c - '0');
        // Checking after each digit also protects the int64 sum: value is at most 2147483647
        // before it is multiplied by 10, so no length of input can overflow it.
        if (value > std::numeric_limits<int32_t>::max())
            return false;
    }
    // Refuses "0" and "000"; leading zeros are otherwise harmless, so "007" is 7.
    if (value <= 0)
        return false;
    id = static_cast<int32_t>(value);
    return true;
}

// The decimal grammar is checked here so that the conversion never sees "nan", "inf" or "0x".
bool IsDecimal(std::string_view item)
{
    std::size_t i = 0;
    if (i < item.size() && (item[i] == '+' || item[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < item.size() && IsDigit(item[i]))
        ++i, ++digits;
    if (i < item.size() && item[i] == '.') {
        ++i;
        while (i < item.size() && IsDigit(item[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." and
    // "+" fail.
    if (digits == 0)
        return false;
    if (i < item.size() && (item[i] == 'e' || item[i] == 'E')) {
        ++i;
        if (i < item.size() && (item[i] == '+' || item[i] == '-'))
            ++i;
        std::size_t exponent = 0;
        while (i < item.size() && IsDigit(item[i]))
            ++i, ++exponent;
        if (exponent == 0)
            return false;
    }
    // Anything left over, as in "1x" or "1.2.3", makes the item invalid.
    return i == item.size();
}

bool ParseNumber(std::string_view item, double& value)
{
    if (!IsDecimal(item))
        return false;
    return pqParseDouble(item, value);
}

}  // namespace

bool read_nodes_from_string(std::vector<int32_t>& ids, std::string_view text)
{
    std::vector<std::string_view> items;
    if (!SplitItems(Trim(text), items))
        return false;
    // Duplicates are kept, and on success the new list replaces the old content of ids.
    std::vector<int32_t> parsed;
    parsed.reserve(items.size());
    for (std::string_view item : items) {
        int32_t id = 0;
        if (!ParseId(item, id))
            return false;
        parsed.push_back(id);
    }
    ids = std::move(parsed);
    return true;
}

bool read_xyz_from_string(double& x, double& y, double& z, std::string_view text, const double base[3])
{
    text = Trim(text);
    const bool relative = !text.empty() && text.front() == '@';
    // Blanks may follow the "@"; an "@" alone leaves an empty text, which SplitItems refuses.
    if (relative)
        text = Trim(text.substr(1));
    std::vector<std::string_view> items;
    if (!SplitItems(text, items) || items.size() != 3)
        return false;
    double values[3];
    for (int k = 0; k < 3; ++k)
        if (!ParseNumber(items[k], values[k]))
            return false;
    // base is read only for relative input. With base (10, 0, 0), "@5,0,0" gives (15, 0, 0).
    if (relative) {
        for (int k = 0; k < 3; ++k)
            values[k] += base[k];
        // A huge offset from a huge base point can still overflow.
        for (double v : values)
            if (!std::isfinite(v))
                return false;
    }
    x = values[0];
    y = values[1];
    z = values[2];
    return true;
}

double calc_distance(double x1, double y1, double z1, double x2, double y2, double z2)
{
    // Packing the coordinates into arrays selects the two-argument overload, which does the
    // calculation.
    const double a[3] = {x1, y1, z1}, b[3] = {x2, y2, z2};
    return calc_distance(a, b);
}
