#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqException.h"

#include <cmath>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool IsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void SetFail(std::istream& in)
{
    in.setstate(std::ios::failbit);
}

// A bare token or a quoted label, the quotes and escapes resolved. False on a missing field
// or a malformed quoted label.
bool ReadToken(std::istream& in, std::string& token)
{
    token.clear();
    if (in.fail() || !pqSkipBlanks(in))
        return false;
    std::streambuf* sb = in.rdbuf();
    using Traits = std::char_traits<char>;
    if (sb->sgetc() != '"') {
        for (int c = sb->sgetc(); c != Traits::eof() && !IsBlank(c); c = sb->snextc())
            token += static_cast<char>(c);
        return true;
    }
    sb->sbumpc();
    for (;;) {
        int c = sb->sbumpc();
        if (c == Traits::eof())
            return false;
        if (c == '"')
            break;
        if (c == '\\') {
            c = sb->sbumpc();
            switch (c) {
            case '\\': case '"': case '[': token += static_cast<char>(c); break;
            case 't': token += '\t'; break;
            case 'n': token += '\n'; break;
            case 'r': token += '\r'; break;
            case 'x': {
                char hex[2];
                for (char& h : hex) {
                    const int d = sb->sbumpc();
                    if (d == Traits::eof())
                        return false;
                    h = static_cast<char>(d);
                }
                unsigned value = 0;
                const auto [p, ec] = std::from_chars(hex, hex + 2, value, 16);
                if (ec != std::errc() || p != hex + 2)
                    return false;
                token += static_cast<char>(value);
                break;
            }
            default:
                return false;
            }
            continue;
        }
        token += static_cast<char>(c);
    }
    const int next = sb->sgetc();
    return next == Traits::eof() || IsBlank(next);
}

std::string_view WithoutPlus(std::string_view token)
{
    if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+')
        token.remove_prefix(1);
    return token;
}

template <class T>
std::istream& ReadNumber(std::istream& in, T& value, bool (*parse)(std::string_view, T&))
{
    std::string token;
    T parsed{};
    if (!ReadToken(in, token) || !parse(token, parsed))
        SetFail(in);
    else
        value = parsed;
    return in;
}

// Builds one record line: fields separated by one blank, then the line end.
class LineWriter
{
public:
    LineWriter& i(int32_t v)
    {
        Sep();
        m_line += std::to_string(v);
        return *this;
    }
    LineWriter& u(uint32_t v)
    {
        Sep();
        m_line += std::to_string(v);
        return *this;
    }
    // A file with NaN or an infinity would not open again: refused here, naming the line.
    LineWriter& d(double v)
    {
        if (!std::isfinite(v))
            throw pqException("A record holds a value that is not a finite number: " + m_line + " " +
                              pqFormatDouble(v));
        Sep();
        m_line += pqFormatDouble(v);
        return *this;
    }
    LineWriter& l(std::string_view v)
    {
        Sep();
        m_line += pqFormatLabel(v);
        return *this;
    }
    LineWriter& c(char v) { return l(std::string_view(&v, 1)); }
    LineWriter& code(const pqDofCode& v) { return l(std::string_view(v, strnlen(v, sizeof(pqDofCode)))); }
    template <std::size_t N>
    LineWriter& is(const int32_t (&v)[N])
    {
        for (int32_t x : v)
            i(x);
        return *this;
    }
    template <std::size_t N>
    LineWriter& ds(const double (&v)[N])
    {
        for (double x : v)
            d(x);
        return *this;
    }
    std::ostream& End(std::ostream& out)
    {
        m_line += '\n';
        return out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
    }

private:
    void Sep()
    {
        if (!m_line.empty())
            m_line += ' ';
    }
    std::string m_line;
};

// Reads the fields of one line: named columns with Req, further fields with Opt, which keep
// their value once the line has ended.
class LineReader
{
public:
    explicit LineReader(std::istream& in) : m_in(in) {}

    template <class T>
    LineReader& Req(T& v)
    {
        if (!m_in.fail())
            pqReadField(m_in, v);
        return *this;
    }
    // A code is one field, not an array of them.
    LineReader& Req(pqDofCode& v)
    {
        if (!m_in.fail())
            pqReadField(m_in, v);
        return *this;
    }
    template <class T, std::size_t N>
    LineReader& Req(T (&v)[N])
    {
        for (T& x : v)
            Req(x);
        return *this;
    }
    template <class T>
    LineReader& Opt(T& v)
    {
        if (m_in.fail() || m_ended)
            return *this;
        if (!pqSkipBlanks(m_in))
            m_ended = true;
        else
            pqReadField(m_in, v);
        return *this;
    }
    template <class T, std::size_t N>
    LineReader& Opt(T (&v)[N])
    {
        for (T& x : v)
            Opt(x);
        return *this;
    }
    std::istream& Stream() { return m_in; }

private:
    std::istream& m_in;
    bool m_ended = false;
};

} // namespace

// --- field helpers ------------------------------------------------------------------------------

std::string pqFormatDouble(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string pqFormatDouble10(double value)
{
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 10);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::string pqFormatLabel(std::string_view label)
{
    bool bare = !label.empty() && label.substr(0, 2) != "//";
    for (char ch : label) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '[')
            bare = false;
    }
    if (bare)
        return std::string(label);
    std::string out = "\"";
    for (char ch : label) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '[': out += "\\x5B"; break; // no section keyword can show in a record line
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

bool pqParseInt(std::string_view token, int32_t& value)
{
    token = WithoutPlus(token);
    const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    return !token.empty() && ec == std::errc() && p == token.data() + token.size();
}

bool pqParseUnsigned(std::string_view token, uint32_t& value)
{
    token = WithoutPlus(token);
    long long wide = 0;
    const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), wide);
    if (token.empty() || ec != std::errc() || p != token.data() + token.size())
        return false;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<uint32_t>::max())
        return false;
    value = static_cast<uint32_t>(wide);
    return true;
}

bool pqParseDouble(std::string_view token, double& value)
{
    token = WithoutPlus(token);
    double parsed = 0;
    const auto [p, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    // NaN passes every comparison a later check makes, so only finite numbers are taken.
    if (token.empty() || ec != std::errc() || p != token.data() + token.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double pqLeadingDouble(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        return 0.0;
    double parsed = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || !std::isfinite(parsed))
        return 0.0;
    return negative ? -parsed : parsed;
}

bool pqSkipBlanks(std::istream& in)
{
    std::streambuf* sb = in.rdbuf();
    if (!sb)
        return false;
    int c = sb->sgetc();
    while (c != std::char_traits<char>::eof() && IsBlank(c))
        c = sb->snextc();
    return c != std::char_traits<char>::eof();
}

std::istream& pqReadField(std::istream& in, int32_t& value) { return ReadNumber<int32_t>(in, value, pqParseInt); }
std::istream& pqReadField(std::istream& in, uint32_t& value) { return ReadNumber<uint32_t>(in, value, pqParseUnsigned); }
std::istream& pqReadField(std::istream& in, double& value) { return ReadNumber<double>(in, value, pqParseDouble); }

std::istream& pqReadField(std::istream& in, std::string& label)
{
    std::string token;
    if (!ReadToken(in, token))
        SetFail(in);
    else
        label = std::move(token);
    return in;
}

std::istream& pqReadField(std::istream& in, char& code)
{
    std::string token;
    if (!ReadToken(in, token) || token.size() != 1)
        SetFail(in);
    else
        code = token[0];
    return in;
}

std::istream& pqReadField(std::istream& in, pqDofCode& code)
{
    std::string token;
    if (!ReadToken(in, token) || token.size() >= sizeof(pqDofCode) || token.find('\0') != std::string::npos) {
        SetFail(in);
    } else {
        std::memset(code, 0, sizeof(pqDofCode));
        std::memcpy(code, token.data(), token.size());
    }
    return in;
}

// --- records: named columns first, then the further fields in this order ------------------------

std::ostream& operator<<(std::ostream& out, const pqNd& r)
{
    return LineWriter().i(r.Id).d(r.x).d(r.y).d(r.z).i(r.StoryDrift).i(r.RenumberTarget).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqNd& r)
{
    LineReader(in).Req(r.Id).Req(r.x).Req(r.y).Req(r.z).Opt(r.StoryDrift).Opt(r.RenumberTarget).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqBm& r)
{
    return LineWriter().i(r.Id).is(r.Nodes).i(r.Mat).i(r.Sect)
        .d(r.Beta).d(r.CrackingFactor).i(r.Nonlinear).i(r.Inactive).i(r.SelfWeightExcluded).ds(r.StiffnessFactors)
        .i(r.RcCrit).c(r.RcDesignType).i(r.RcExcluded).i(r.SteelCrit).i(r.SteelExcluded)
        .i(r.RenumberTarget).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqBm& r)
{
    LineReader(in).Req(r.Id).Req(r.Nodes).Req(r.Mat).Req(r.Sect)
        .Opt(r.Beta).Opt(r.CrackingFactor).Opt(r.Nonlinear).Opt(r.Inactive).Opt(r.SelfWeightExcluded).Opt(r.StiffnessFactors)
        .Opt(r.RcCrit).Opt(r.RcDesignType).Opt(r.RcExcluded).Opt(r.SteelCrit).Opt(r.SteelExcluded)
        .Opt(r.RenumberTarget).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqShell3& r)
{
    return LineWriter().i(r.Id).is(r.Nodes).i(r.Thick).i(r.Mat)
        .d(r.Angle).d(r.CrackingFactor).i(r.Inactive).i(r.SelfWeightExcluded).ds(r.StiffnessFactors)
        .i(r.RenumberTarget).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqShell3& r)
{
    LineReader(in).Req(r.Id).Req(r.Nodes).Req(r.Thick).Req(r.Mat)
        .Opt(r.Angle).Opt(r.CrackingFactor).Opt(r.Inactive).Opt(r.SelfWeightExcluded).Opt(r.StiffnessFactors)
        .Opt(r.RenumberTarget).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqShell4& r)
{
    return LineWriter().i(r.Id).is(r.Nodes).i(r.Thick).i(r.Mat)
        .d(r.Angle).d(r.CrackingFactor).i(r.Inactive).i(r.SelfWeightExcluded).ds(r.StiffnessFactors)
        .i(r.PlateRcCrit).i(r.RcExcluded).i(r.RenumberTarget).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqShell4& r)
{
    LineReader(in).Req(r.Id).Req(r.Nodes).Req(r.Thick).Req(r.Mat)
        .Opt(r.Angle).Opt(r.CrackingFactor).Opt(r.Inactive).Opt(r.SelfWeightExcluded).Opt(r.StiffnessFactors)
        .Opt(r.PlateRcCrit).Opt(r.RcExcluded).Opt(r.RenumberTarget).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqBrick& r)
{
    return LineWriter().i(r.Id).is(r.Nodes).i(r.Mat).i(r.Inactive).i(r.SelfWeightExcluded)
        .i(r.RenumberTarget).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqBrick& r)
{
    LineReader(in).Req(r.Id).Req(r.Nodes).Req(r.Mat).Opt(r.Inactive).Opt(r.SelfWeightExcluded)
        .Opt(r.RenumberTarget).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqMat& r)
{
    return LineWriter().i(r.Id).l(r.Label).d(r.E).d(r.Poisson).d(r.Density).d(r.Alpha)
        .d(r.fc).d(r.fy).d(r.fys).End(out);
}
std::istream& operator>>(std::istream& in, pqMat& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.E).Req(r.Poisson).Req(r.Density).Req(r.Alpha)
        .Opt(r.fc).Opt(r.fy).Opt(r.fys);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqSect& r)
{
    return LineWriter().i(r.Id).l(r.Label).d(r.A).d(r.Ax).d(r.Ay).d(r.Ix).d(r.Iy).d(r.J).d(r.Cw)
        .d(r.Width).d(r.Depth).End(out);
}
std::istream& operator>>(std::istream& in, pqSect& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.A).Req(r.Ax).Req(r.Ay).Req(r.Ix).Req(r.Iy).Req(r.J).Req(r.Cw)
        .Opt(r.Width).Opt(r.Depth);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqThick& r)
{
    return LineWriter().i(r.Id).l(r.Label).d(r.fThick).End(out);
}
std::istream& operator>>(std::istream& in, pqThick& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.fThick);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqLevel& r)
{
    return LineWriter().i(r.Id).l(r.Label).d(r.fElevation).End(out);
}
std::istream& operator>>(std::istream& in, pqLevel& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.fElevation);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqBmRcCrit& r)
{
    return LineWriter().i(r.Id).l(r.Label).d(r.TopCover).d(r.BottomCover).i(r.StirrupLegs).i(r.StirrupBarIndex).End(out);
}
std::istream& operator>>(std::istream& in, pqBmRcCrit& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.TopCover).Req(r.BottomCover).Req(r.StirrupLegs).Req(r.StirrupBarIndex);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqColRcCrit& r)
{
    return LineWriter().i(r.Id).l(r.Label).is(r.Sway).ds(r.Lu).ds(r.K).ds(r.Cm).d(r.Cover).i(r.StirrupLegs)
        .i(r.StirrupBarIndex).i(r.BarLayout).i(r.ColBarStartIndex).i(r.ColBarEndIndex).i(r.Confinement).End(out);
}
std::istream& operator>>(std::istream& in, pqColRcCrit& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.Sway).Req(r.Lu).Req(r.K).Req(r.Cm).Req(r.Cover).Req(r.StirrupLegs)
        .Req(r.StirrupBarIndex).Req(r.BarLayout).Req(r.ColBarStartIndex).Req(r.ColBarEndIndex).Req(r.Confinement);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqPlateRcCrit& r)
{
    return LineWriter().i(r.Id).l(r.Label).d(r.CoverXBottom).d(r.CoverYBottom).d(r.CoverXTop).d(r.CoverYTop).End(out);
}
std::istream& operator>>(std::istream& in, pqPlateRcCrit& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.CoverXBottom).Req(r.CoverYBottom).Req(r.CoverXTop).Req(r.CoverYTop);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqSteelCrit& r)
{
    return LineWriter().i(r.Id).l(r.Label).is(r.Sway).d(r.Lb).d(r.Cb).ds(r.Lu).ds(r.K).ds(r.Cm).End(out);
}
std::istream& operator>>(std::istream& in, pqSteelCrit& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Req(r.Sway).Req(r.Lb).Req(r.Cb).Req(r.Lu).Req(r.K).Req(r.Cm);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqSupt& r)
{
    return LineWriter().i(r.Id).code(r.Restraint).ds(r.Displacement).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqSupt& r)
{
    LineReader(in).Req(r.Id).Req(r.Restraint).Req(r.Displacement).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqDiaphragm& r)
{
    return LineWriter().i(r.Id).i(r.Type).is(r.Nodes).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqDiaphragm& r)
{
    LineReader(in).Req(r.Id).Opt(r.Type).Opt(r.Nodes).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqMultiDofConstraint& r)
{
    return LineWriter().i(r.Id).is(r.Nodes).is(r.Dofs).ds(r.Values).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqMultiDofConstraint& r)
{
    LineReader(in).Req(r.Id).Opt(r.Nodes).Opt(r.Dofs).Opt(r.Values).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqSpring& r)
{
    return LineWriter().i(r.Id).ds(r.K).code(r.Nonlinear).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqSpring& r)
{
    LineReader(in).Req(r.Id).Req(r.K).Req(r.Nonlinear).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqCoupledSpring& r)
{
    return LineWriter().i(r.Id).ds(r.K).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqCoupledSpring& r)
{
    LineReader(in).Req(r.Id).Req(r.K).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqRels& r)
{
    return LineWriter().i(r.Id).code(r.StartRelease).code(r.EndRelease).ds(r.StartCoef).ds(r.EndCoef).u(r.Flags).End(out);
}
// The comment line names one coefficient per end, the writer spells out all six: a line may
// give the six of each end, one for all six DOFs of each end, or none (all 0).
std::istream& operator>>(std::istream& in, pqRels& r)
{
    LineReader(in).Req(r.Id).Req(r.StartRelease).Req(r.EndRelease);
    std::vector<std::string> rest;
    for (std::string token; !in.fail() && rest.size() <= 13 && pqSkipBlanks(in);)
        if (pqReadField(in, token))
            rest.push_back(token);
    if (in.fail())
        return in;
    const std::size_t coefficients = rest.size() >= 12 ? 12 : rest.size() >= 2 ? 2 : 0;
    const std::size_t flags = rest.size() - coefficients;
    std::vector<double> values(coefficients);
    bool ok = flags <= 1 && rest.size() != 1;
    for (std::size_t i = 0; ok && i < coefficients; ++i)
        ok = pqParseDouble(rest[i], values[i]);
    uint32_t flagWord = r.Flags;
    if (ok && flags == 1)
        ok = pqParseUnsigned(rest.back(), flagWord);
    if (!ok) {
        SetFail(in);
        return in;
    }
    for (int k = 0; k < 6 && coefficients > 0; ++k) {
        r.StartCoef[k] = coefficients == 2 ? values[0] : values[static_cast<std::size_t>(k)];
        r.EndCoef[k] = coefficients == 2 ? values[1] : values[static_cast<std::size_t>(6 + k)];
    }
    r.Flags = flagWord;
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqLoadCase& r)
{
    return LineWriter().i(r.Id).l(r.Label).l(r.Description).i(r.Flag).End(out);
}
std::istream& operator>>(std::istream& in, pqLoadCase& r)
{
    LineReader(in).Req(r.Id).Req(r.Label).Opt(r.Description).Opt(r.Flag);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqNdLoad& r)
{
    return LineWriter().i(r.Id).i(r.Direction).d(r.Value).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqNdLoad& r)
{
    LineReader(in).Req(r.Id).Req(r.Direction).Req(r.Value).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqPtLoad& r)
{
    return LineWriter().i(r.Id).i(r.CoordSystem).i(r.DistanceType).i(r.Direction).d(r.Distance).d(r.Value)
        .u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqPtLoad& r)
{
    LineReader(in).Req(r.Id).Req(r.CoordSystem).Req(r.DistanceType).Req(r.Direction).Req(r.Distance).Req(r.Value)
        .Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqLnLoad& r)
{
    return LineWriter().i(r.Id).i(r.CoordSystem).i(r.DistanceType).i(r.Direction).ds(r.Distance).ds(r.Value)
        .u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqLnLoad& r)
{
    LineReader(in).Req(r.Id).Req(r.CoordSystem).Req(r.DistanceType).Req(r.Direction).Req(r.Distance).Req(r.Value)
        .Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqShellLoad& r)
{
    return LineWriter().i(r.Id).i(r.CoordSystem).i(r.Direction).d(r.Value).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqShellLoad& r)
{
    LineReader(in).Req(r.Id).Req(r.CoordSystem).Req(r.Direction).Req(r.Value).Opt(r.Flags);
    return in;
}

// The area's nodes come first; its own number is a further field.
std::ostream& operator<<(std::ostream& out, const pqAreaload& r)
{
    return LineWriter().is(r.Nodes).i(r.CoordSystem).i(r.Direction).i(r.Distribution).d(r.Value)
        .i(r.Id).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqAreaload& r)
{
    LineReader(in).Req(r.Nodes).Req(r.CoordSystem).Req(r.Direction).Req(r.Distribution).Req(r.Value)
        .Opt(r.Id).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqThermalLoad& r)
{
    return LineWriter().i(r.Id).d(r.Temperature).u(r.Flags).End(out);
}
std::istream& operator>>(std::istream& in, pqThermalLoad& r)
{
    LineReader(in).Req(r.Id).Req(r.Temperature).Opt(r.Flags);
    return in;
}

std::ostream& operator<<(std::ostream& out, const pqNamedView& r)
{
    return LineWriter().l(r.Name).d(r.PanX).d(r.PanY).d(r.RotX).d(r.RotY).d(r.RotZ).d(r.Scale).d(r.HalfSize).End(out);
}
std::istream& operator>>(std::istream& in, pqNamedView& r)
{
    LineReader(in).Req(r.Name).Req(r.PanX).Req(r.PanY).Req(r.RotX).Req(r.RotY).Req(r.RotZ).Req(r.Scale).Opt(r.HalfSize);
    return in;
}
