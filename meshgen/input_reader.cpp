/*
 * Reads a mesh model's text input into the caller's arrays: a title line, an optional step line,
 * then blocks of points, curves and subregions up to END. One scanner supplies words and line
 * remainders to all the block readers, and each reader stops at a keyword it hands back, so the
 * main loop can choose the next block from it. Records are stored from index 1, which leaves 0
 * free to mean "not found". Curves named by holes and trees are looked up while the subregions are
 * read, so those curves must already have been read. A failure prints a message and returns 0,
 * with the counts and arrays left as far as they were filled.
 */
#include "meshgen/input_reader.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "meshgen/output_files.h"

namespace tessaline {

namespace {

// Tested against the length in the file before a point, curve, subregion, tree or hole name is
// stored; 8 characters pass and 9 are refused.
constexpr int MAX_NAME = 8;
constexpr size_t WORD_KEEP = 1023;  // longer words are cut when kept; their length still counts
constexpr size_t LINE_KEEP = 1023;  // rest-of-line texts quoted in messages

// Words separated by white space, with the line-oriented reads the format needs. Line ends
// "\r\n" read as "\n" so that files written on other systems read alike.
class SurScanner {
public:
    explicit SurScanner(std::FILE* file) : file_(file) {}

    // Next word; false at end of file.
    bool word(std::string& w)
    {
        // A word that was pushed back comes out first, without touching the file.
        if (has_pushed_) {
            has_pushed_ = false;
            w = pushed_;
            last_ = w;
            return true;
        }
        int c;
        do {
            c = std::getc(file_);
        } while (c != EOF && is_space(c));
        if (c == EOF)
            return false;
        w.clear();
        length_ = 0;
        while (c != EOF && !is_space(c)) {
            if (w.size() < WORD_KEEP)
                w.push_back(static_cast<char>(c));
            ++length_;
            c = std::getc(file_);
        }
        // The character that ended the word goes back to the file. If it is the line end, a
        // following rest_of_line() must still find it there; otherwise skipping a comment made of
        // a lone "*" would swallow the next line as well.
        if (c != EOF)
            std::ungetc(c, file_);
        last_ = w;
        return true;
    }

    // Length of the word last read as it stood in the file.
    size_t length() const { return has_pushed_ ? pushed_length_ : length_; }
    size_t last_length() const { return length_; }

    // There is room for one word only, and it must be the word just read, because its length is
    // taken from the last file read. The line reads do not look at it: they go on behind it in the
    // file, so a pushed "*" can be fetched again and the rest of its line skipped as usual.
    void push_back(const std::string& w)
    {
        pushed_ = w;
        pushed_length_ = length_;
        has_pushed_ = true;
    }

    const std::string& last_word() const { return last_; }

    // The rest of the current line, line end included (as a line read would give it).
    std::string rest_of_line()
    {
        std::string rest;
        int c;
        while ((c = std::getc(file_)) != EOF) {
            if (c == '\r') {
                int d = std::getc(file_);
                if (d == '\n') {
                    c = '\n';
                } else if (d != EOF) {
                    std::ungetc(d, file_);
                }
            }
            // Past the kept length characters are still read but dropped, so the next read starts
            // on a new line however long this one was.
            if (rest.size() < LINE_KEEP)
                rest.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        return rest;
    }

    void skip_line() { rest_of_line(); }

    // A line of at most `limit` characters, line end included; false at end of file.
    bool line(std::string& out, size_t limit)
    {
        out.clear();
        int c;
        // The size is tested before a character is fetched, so reaching the limit loses nothing:
        // the next read starts with the first character not stored.
        while (out.size() < limit && (c = std::getc(file_)) != EOF) {
            if (c == '\r') {
                int d = std::getc(file_);
                if (d == '\n')
                    c = '\n';
                else if (d != EOF)
                    std::ungetc(d, file_);
            }
            out.push_back(static_cast<char>(c));
            if (c == '\n')
                break;
        }
        return !out.empty();
    }

private:
    static bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    // Borrowed, not owned: the scanner never closes it, and it must stay open for as long as the
    // scanner is used.
    std::FILE* file_;
    std::string pushed_;
    // Set only when a word was delivered, so at the end of the file it still holds the final word.
    // PatchReader::next() depends on that.
    std::string last_;
    // Not changed when a pushed-back word is handed out, so length() still fits that word. Callers
    // must ask for it before they read another word.
    size_t length_ = 0;
    size_t pushed_length_ = 0;
    bool has_pushed_ = false;
};

// Looks at the first character only, so a lone "-" or a word like ".x" counts as a number;
// decimal_prefix() then gives 0 for it.
bool begins_number(const std::string& w)
{
    if (w.empty())
        return false;
    char c = w[0];
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The leading decimal part of a word (sign, digits, fraction, exponent); nothing else, so
// that words such as "inf" or "0x1p9" read as their decimal prefix only.
double decimal_prefix(const std::string& w)
{
    size_t i = 0;
    const size_t n = w.size();
    auto digit = [&](size_t k) { return k < n && w[k] >= '0' && w[k] <= '9'; };
    if (i < n && (w[i] == '+' || w[i] == '-'))
        ++i;
    size_t digits = 0;
    while (digit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && w[i] == '.') {
        ++i;
        while (digit(i)) {
            ++i;
            ++digits;
        }
    }
    // A sign or a dot without digits is worth 0, and returning here also ensures that w[0] exists
    // further down.
    if (digits == 0)
        return 0.0;
    // The exponent is accepted only when a digit follows it: "2e" and "2e+" read as 2, while
    // "2e3x" reads as 2000. Until then i stays in front of the e, so from_chars never sees the
    // unfinished part.
    if (i < n && (w[i] == 'e' || w[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (w[j] == '+' || w[j] == '-'))
            ++j;
        if (digit(j)) {
            while (digit(j))
                ++j;
            i = j;
        }
    }
    // from_chars reads the dot whatever locale the host program runs under; it takes no '+'.
    size_t from = w[0] == '+' ? 1 : 0;
    double value = 0.0;
    const auto result = std::from_chars(w.data() + from, w.data() + i, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the double range as strtod gives it: too small is a zero, too large a HUGE_VAL.
        const size_t e = w.find_first_of("eE", from);
        // from_chars reports both directions with the same error, so the text has to tell them
        // apart. An accepted exponent decides by its sign: 1e-400 becomes 0 and 1e400 becomes
        // HUGE_VAL. Without one, the position of the first non-zero digit decides: behind the dot
        // the value is tiny. If there is no dot, find() gives npos, which no position reaches, so
        // a very long whole number counts as huge.
        const bool tiny = e < i ? w[e + 1] == '-' : w.find_first_not_of("+-0.", from) >= w.find('.', from);
        const double sign = w[from] == '-' ? -1.0 : 1.0;
        return tiny ? sign * 0.0 : sign * HUGE_VAL;
    }
    return value;
}

// The next word that begins like a number, skipping any words before it (labels such as X).
int read_number(SurScanner& in, double* value)
{
    std::string w;
    // A label must stand apart from its value: "X 1.5" gives 1.5, but "X=1.5" is one word starting
    // with a letter and is skipped whole. The result is 0 only when the file ends before a number
    // is found.
    while (in.word(w)) {
        if (begins_number(w)) {
            *value = decimal_prefix(w);
            return 1;
        }
    }
    *value = 0.0;
    return 0;
}

// A plain number: the next word when it is one; otherwise nothing is consumed.
int read_plain_number(SurScanner& in, double* value)
{
    std::string w;
    if (!in.word(w)) {
        *value = 0.0;
        return 0;
    }
    // A missing value counts as 0 and is no error. In "ANGLEX ANGLEY 90" the word ANGLEY goes
    // back, ANGLEX gets 0, and the caller then finds ANGLEY where it expects it.
    if (!begins_number(w)) {
        in.push_back(w);
        *value = 0.0;
        return 1;
    }
    *value = decimal_prefix(w);
    return 1;
}

// Searching backwards from position 0 can only match at the start, so the rest of the word is not
// scanned.
bool starts(const std::string& w, const char* prefix) { return w.rfind(prefix, 0) == 0; }

// ---------------------------------------------------------------------------------- POINTS

int readPoints(SurScanner& in, int* num_points, Point* points, std::string& keyword)
{
    std::string w;
    // Each pass handles one point or one comment line. Coordinates may spread over several lines,
    // since only words count here.
    for (;;) {
        if (!in.word(w)) {
            print_message(" Unexpected end of file.\n");
            return 0;
        }
        if (w == "END" || w == "CURVES" || w == "SUBREGIONS") {
            keyword = w;
            return 1;
        }
        if (w[0] == '*') {
            in.skip_line();
            continue;
        }
        if (w[0] != 'P') {
            std::string rest = in.rest_of_line();
            print_formatted("Illegal input line in POINTS block:\n%s%s", w.c_str(), rest.c_str());
            return 0;
        }
        if (in.length() > MAX_NAME) {
            print_formatted(" Point %s: name too long.\n", w.c_str());
            return 0;
        }
        // Index MAX_CONTROL_POINTS itself is used, so the array needs one element more than that
        // because element 0 stays empty.
        if (*num_points + 1 > MAX_CONTROL_POINTS) {
            print_message(" Increase MAX_CONTROL_POINTS in TESSALIN file.\n");
            return 0;
        }
        int n = ++*num_points;
        Point& p = points[n];
        copy_name(p.name, w.c_str());
        if (!read_number(in, &p.x) || !read_number(in, &p.y) || !read_number(in, &p.z)) {
            print_message(" Unexpected end of file.\n");
            return 0;
        }
        p.index = n;
        // The _input fields keep the values as they were read, beside the working step and radius.
        // Both pairs start at zero, so a point without these data does not carry over what the
        // array held before.
        p.step = p.step_input = 0.0;
        p.PINT_rad = p.rad_input = 0.0;
        if (!starts(w, "PINT"))
            continue;

        // Three forms are accepted after the coordinates of a PINT point: nothing more, a
        // subregion name, or a subregion name with STEP and RAD. The next word has to be read to
        // tell which one it is.
        std::string next;
        if (!in.word(next)) {
            print_message(" Unexpected end of file.\n");
            return 0;
        }
        if (next[0] == 'R') {
            copy_name(p.subregion, next.c_str());
            copy_name(p.subregion_input, next.c_str());
            std::string after;
            if (!in.word(after)) {
                print_message(" Unexpected end of file.\n");
                return 0;
            }
            if (after != "STEP") {
                // Only the subregion name was given. The word already belongs to the next entry
                // and must go back, or that entry would lose its name; is_PINT is not set here in
                // this case.
                in.push_back(after);
                continue;
            }
            if (!read_number(in, &p.step)) {
                print_message(" Unexpected end of file.\n");
                return 0;
            }
            p.step_input = p.step;
            std::string rad;
            // STEP and RAD come as a pair: once STEP has been read, a missing RAD is an error, not
            // a default.
            if (!in.word(rad) || rad != "RAD") {
                print_message("Error in POINTS section: a PINT-point  \n    must have RAD keyword after STEP value.\n");
                return 0;
            }
            if (!read_number(in, &p.PINT_rad)) {
                print_message(" Unexpected end of file.\n");
                return 0;
            }
            p.rad_input = p.PINT_rad;
            p.is_PINT = 1;
            p.read_with_step_and_rad = 1;
        } else if (next[0] == 'P' || next[0] == 'C' || next[0] == '*') {
            // The point has no further data. The word starts the next point, a comment or the
            // CURVES keyword, so the outer loop gets it back and treats it like any other.
            in.push_back(next);
        } else {
            print_message("Error in POINTS section: a PINT-point  \n    with non-zero parameters must have subregion\n"
                          "    name after Z-coordinate.\n");
            return 0;
        }
    }
}

// ---------------------------------------------------------------------------------- CURVES

int readCurves(SurScanner& in, int* num_curves, Curve* curves, std::string& keyword)
{
    std::string w;
    // An illegal line does not end the reading at once, so several in a row are all reported. The
    // block still fails, at the next curve or at the closing keyword.
    bool failed = false;
    for (;;) {
        if (!in.word(w)) {
            print_message(" Unexpected end of file.\n");
            return 0;
        }
        if (w == "END" || w == "POINTS" || w == "SUBREGIONS") {
            keyword = w;
            return failed ? 0 : 1;
        }
        if (w[0] == '*') {
            in.skip_line();
            continue;
        }
        if (w[0] != 'C' && w[0] != 'Q') {
            std::string rest = in.rest_of_line();
            print_formatted("Illegal input line in CURVES block:\n%s%s", w.c_str(), rest.c_str());
            failed = true;
            continue;
        }
        if (in.length() > MAX_NAME) {
            print_formatted(" Curve %s: name too long.\n", w.c_str());
            return 0;
        }
        if (*num_curves + 1 > MAX_CURVES) {
            print_message(" Increase MAX_CURVES in TESSALIN  file.\n");
            return 0;
        }
        int n = ++*num_curves;
        Curve& c = curves[n];
        copy_name(c.name, w.c_str());
        c.index = n;
        c.num_points = 0;
        std::string pw;
        // Point names may run over several lines; the first word not starting with P ends the list
        // and must be STEP. A comment is therefore possible between curves but not inside a list
        // of names.
        for (;;) {
            if (!in.word(pw)) {
                print_message(" Unexpected end of file.\n");
                return 0;
            }
            if (pw[0] != 'P')
                break;
            if (in.length() > MAX_NAME) {
                print_formatted(" Curve %s point %s: name too long.\n", c.name, pw.c_str());
                return 0;
            }
            if (c.num_points + 1 > MAX_POINTS_PER_CURVE) {
                print_message("Increase MAX_POINTS_PER_CURVE in TESSALIN\n");
                return 0;
            }
            // The name is stored as text and not looked up, so the CURVES block may stand before
            // the POINTS block. Counting starts at 1 and slot 0 is unused.
            copy_name(c.points_name[++c.num_points], pw.c_str());
        }
        if (failed)
            return 0;
        if (c.num_points == 0) {
            print_formatted(" Curve %s: no points defined.\n", c.name);
            return 0;
        }
        if (pw != "STEP") {
            print_formatted(" Incorrect point name '%s' ,\n or STEP keyword missing for curve %s\n", pw.c_str(), c.name);
            return 0;
        }
        if (!read_number(in, &c.step)) {
            print_message(" Unexpected end of file.\n");
            return 0;
        }
        // Zero passes; only negative steps are refused.
        if (c.step < 0) {
            print_formatted(" Curve %s: negative value of the step size   =%g\n", c.name, c.step);
            return 0;
        }
    }
}

// ------------------------------------------------------------------------------ SUBREGIONS

class PatchReader {
public:
    PatchReader(SurScanner& in, int num_curves, Curve* curves, int* num_patches, Patch* patches)
        : in_(in), curves_(curves), num_patches_(num_patches), patches_(patches)
    {
        // The table is built once, from the curves read so far. A curve that is read after this
        // block cannot be found by a hole or tree in it.
        for (int i = num_curves; i >= 1; --i)
            curve_by_name_[curves[i].name] = i;  // the first of equal names wins
    }

    int run(std::string& keyword)
    {
        print_message(" Reading input data: SUBREGIONS section ...\n");
        std::string w;
        if (!next(w))
            return 0;
        // No word is read at the top of the loop: subregion() has already left in w the word
        // behind the subregion it finished, and reading here would lose it.
        for (;;) {
            if (w == "END" || w == "POINTS" || w == "CURVES") {
                print_message(" ... complete.\n\n");
                keyword = w;
                return 1;
            }
            if (w[0] == '*') {
                in_.skip_line();
                if (!next(w))
                    return 0;
                continue;
            }
            if (w[0] != 'R') {
                std::string rest = in_.rest_of_line();
                print_formatted("Illegal input line in SUBREGIONS block:\n%s%s", w.c_str(), rest.c_str());
                return 0;
            }
            if (!subregion(w))
                return 0;
        }
    }

private:
    // Next word. At the end of the file a last word END stands for the keyword once more, so
    // that END may follow the last subregion directly.
    bool next(std::string& w)
    {
        if (in_.word(w))
            return true;
        // Take a file ending in "REF 0.2 END". That END is consumed as the word closing the
        // subregion, and the search for the next keyword then meets the end of the file. As the
        // last word was END, it is delivered a second time and closes the block. The flag allows
        // this once, so a truncated file cannot keep producing END.
        if (in_.last_word() == "END" && !end_reused_) {
            end_reused_ = true;
            w = "END";
            return true;
        }
        print_message(" Unexpected end of file in readPatches().\n");
        return false;
    }

    // Used where a comment line may stand between words. The parameters of cylinders and spheres
    // are read with next() instead, so a comment there is reported as a misplaced parameter.
    bool next_skipping_comments(std::string& w)
    {
        for (;;) {
            if (!next(w))
                return false;
            if (w[0] != '*')
                return true;
            in_.skip_line();
        }
    }

    bool number(double* value)
    {
        // Does the same as read_number(), but through next(), so that the end of the file is
        // reported here.
        std::string w;
        for (;;) {
            if (!next(w))
                return false;
            if (begins_number(w)) {
                *value = decimal_prefix(w);
                return true;
            }
        }
    }

    bool plain_number(double* value)
    {
        if (!read_plain_number(in_, value)) {
            print_message(" Unexpected end of file in readPatches().\n");
            return false;
        }
        return true;
    }

    // One subregion from its name on; leaves in `w` the word that follows it.
    bool subregion(std::string& w)
    {
        if (in_.length() > MAX_NAME) {
            print_formatted(" Subregion %s: name too long.\n", w.c_str());
            return false;
        }
        if (*num_patches_ + 1 > MAX_SUBREGIONS) {
            print_message(" Increase MAX_SUBREGIONS in TESSALIN file.\n");
            return false;
        }
        int n = ++*num_patches_;
        Patch& p = patches_[n];
        copy_name(p.name, w.c_str());
        p.index = n;
        p.num_curves = p.num_trees = p.num_holes = 0;
        // These counters are only incremented below, so old contents of the array would add to
        // them.
        for (int32_t& c : p.curves_per_edge)
            c = 0;

        std::string t;
        if (!next_skipping_comments(t))
            return false;
        bool type_word_is_edge = false;
        // The first letters decide, not the whole word. REV and REV2 differ in their fourth
        // character, t[3], so the length is tested before it is read.
        if (t[0] == 'P') {
            p.type = PATCH_PLANE;
        } else if (t[0] == 'B') {
            p.type = PATCH_BILINEAR;
        } else if (t[0] == 'R') {
            p.type = (t.size() > 3 && t[3] == '2') ? PATCH_REV2 : PATCH_REV;
        } else if (t[0] == 'C' && t.size() > 1 && t[1] == 'Y') {
            p.type = PATCH_CYLINDER;
        } else if (t[0] == 'C' && t.size() > 1 && t[1] == 'O') {
            print_formatted(" Subregion %s: data type %s not supported.\n", p.name, t.c_str());
            return false;
        } else if (t[0] == 'S' && t.size() > 1 && t[1] == 'P') {
            p.type = PATCH_SPHERE;
        } else if (t[0] == 'E') {
            p.type = PATCH_GENERAL;
            // There is no type word of its own: the word read here is already the first EDGE
            // keyword. The boundary part must not expect another one, so edge 1 is open from here
            // on.
            type_word_is_edge = true;
        } else {
            print_formatted(" Input data error for subregion %s:\n  non-existing type %s\n", p.name, t.c_str());
            return false;
        }

        if (p.type == PATCH_CYLINDER) {
            static const char* words[3] = {"ANGLEX", "ANGLEY", "ANGLEZ"};
            for (int k = 0; k < 3; ++k) {
                std::string a;
                if (!next(a))
                    return false;
                if (a != words[k]) {
                    print_formatted(" Subregion %s of CYLINDER type:\n  %s parameter not encountered  or misplaced.\n",
                                    p.name, words[k]);
                    return false;
                }
                double angle = 0;
                if (!plain_number(&angle))
                    return false;
                if (angle > 360.0 || angle < -360.0) {
                    print_formatted(" Subregion %s: %s=%g :\n angle value must be >-360. and <+360.\n", p.name, words[k],
                                    angle);
                    return false;
                }
                double c = std::cos(angle * 3.141592653589793 / 180.0);
                // Direction cosines are stored, not angles. cos(90 degrees) computes to about
                // 6e-17, and the cut turns it into an exact 0, so an axis at right angles to a
                // coordinate direction has no stray component.
                p.axis_cos[k] = std::fabs(c) < 1e-12 ? 0.0 : c;
            }
        } else if (p.type == PATCH_SPHERE) {
            static const char* words[3] = {"XC", "YC", "ZC"};
            for (int k = 0; k < 3; ++k) {
                std::string a;
                if (!next(a))
                    return false;
                if (a != words[k]) {
                    print_formatted(" Subregion %s of SPHERE type:\n  %s parameter not encountered  or misplaced.\n",
                                    p.name, words[k]);
                    return false;
                }
                if (!plain_number(&p.centre[k]))
                    return false;
            }
        }

        // Boundary.
        const bool single_edge = p.type == PATCH_PLANE || p.type == PATCH_CYLINDER;
        std::string b;
        int edges = 0;
        if (single_edge) {
            edges = 1;
        } else if (type_word_is_edge) {
            edges = 1;
        } else {
            if (!next_skipping_comments(b))
                return false;
            if (b[0] != 'E' || b == "END")
                print_formatted(" EDGE keyword missing for patch %s\n", p.name);
            edges = 1;
        }
        p.num_curves = 0;
        // Curve names of all edges go into one list, and curves_per_edge tells how to divide it.
        // "EDGE C1 C2 EDGE C3" gives num_curves 3, curves_per_edge[1] = 2 and curves_per_edge[2] =
        // 1. The order in the file must be kept, since only the counts separate the edges.
        for (;;) {
            if (!next_skipping_comments(b))
                return false;
            // END starts with the same letter as EDGE and has to be excluded, or it would open
            // another edge.
            if (b[0] == 'E' && b != "END") {
                if (single_edge) {
                    print_formatted(" Subregion %s: must not contain EDGE keyword.\n", p.name);
                    return false;
                }
                // Tested before edges grows, because edges is the index into curves_per_edge for
                // the names that follow.
                if (edges + 1 > MAX_EDGES_PER_SUBREGION) {
                    print_formatted(" Patch %s: invalid number of edges: %i\n", p.name, edges + 1);
                    return false;
                }
                ++edges;
                continue;
            }
            if (b[0] != 'C' && b[0] != 'Q')
                break;
            if (in_.length() > MAX_NAME) {
                print_formatted(" Subregion %s curve %s: name too long.\n", p.name, b.c_str());
                break;  // and the missing REF is reported below
            }
            if (p.num_curves + 1 > MAX_CURVES_PER_SUBREGION) {
                print_formatted("Increase MAX_CURVES_PER_EDGE(=%i)\n  in TESSALIN\n", MAX_CURVES_PER_EDGE);
                return false;
            }
            // Boundary curves are kept by name and not checked against the curve table, unlike the
            // curves of holes and trees.
            copy_name(p.curves_name[++p.num_curves], b.c_str());
            ++p.curves_per_edge[edges];
        }
        p.num_edges = edges;
        if (b != "REF") {
            print_formatted(" REF keyword missing for patch %s\n", p.name);
            return false;
        }
        if (!number(&p.ref))
            return false;
        // Both limits are allowed: 0 and 0.35 pass.
        if (!(p.ref >= 0.0 && p.ref <= 0.35)) {
            print_formatted(" Subregion %s : Illegal value of the refinement coefficient: %g\n (must be within range "
                            "[0.,%5.3lf]).\n",
                            p.name, p.ref, 0.35);
            return false;
        }
        if (!single_edge && (edges < 2 || edges > 4)) {
            print_formatted(" Patch %s: invalid number of edges: %i\n", p.name, edges);
            return false;
        }

        // Holes and trees.
        if (!next_skipping_comments(w))
            return false;
        // Decides what END means. After a hole or tree, the list reader stopped at END, so it is
        // the block's own keyword and stays in w. Without such a list, END merely closes the
        // subregion and the keyword is the word after it. A word starting with R is the next
        // subregion in either case and is also left in w.
        bool after_list = false;
        for (;;) {
            if (w[0] == 'T') {
                if (!tree(p, w))
                    return false;
                after_list = true;
            } else if (w[0] == 'H') {
                if (!hole(p, w))
                    return false;
                after_list = true;
            } else if (w[0] == 'R' || (after_list && w == "END")) {
                return true;
            } else {
                // Anything else closes the subregion; the word after it is the next keyword.
                return next(w);
            }
        }
    }

    // Curve names of a hole or tree; leaves in `w` the word after them.
    template <class Store>
    bool curve_list(Patch& p, std::string& w, Store store)
    {
        for (;;) {
            if (!next_skipping_comments(w))
                return false;
            // The first word that is no curve name ends the list and stays in w, where subregion()
            // tests it for another tree, another hole or the end. It is also the last word read,
            // so length() still fits it when tree() or hole() checks the name.
            if (w[0] != 'C' && w[0] != 'Q')
                break;
            if (in_.length() > MAX_NAME) {
                print_formatted(" Subregion %s  curve %s: name too long.\n", p.name, w.c_str());
                return false;
            }
            // The callback looks up and stores the name, and prints its own message when it
            // refuses; returning false ends the whole read.
            if (!store(w))
                return false;
        }
        return true;
    }

    int find_curve(const std::string& name) const
    {
        // Curve numbers start at 1, so 0 can stand for an unknown name.
        auto it = curve_by_name_.find(name);
        return it == curve_by_name_.end() ? 0 : it->second;
    }

    bool tree(Patch& p, std::string& w)
    {
        if (in_.length() > MAX_NAME) {
            print_formatted(" Subregion %s, tree %s: name too long.\n", p.name, w.c_str());
            return false;
        }
        if (p.num_trees + 1 > MAX_TREES_PER_SUBREGION) {
            print_formatted("Increase MAX_TREES_PER_SUBREGION(currently=%i)\n", MAX_TREES_PER_SUBREGION);
            return false;
        }
        Tree& t = p.trees[++p.num_trees];
        copy_name(t.name, w.c_str());
        t.index = p.num_trees;
        t.num_curves = 0;
        bool ok = curve_list(p, w, [&](const std::string& name) {
            if (find_curve(name) == 0) {
                print_formatted("Input data error:\n  curve %s not found in CURVES section.\n", name.c_str());
                return false;
            }
            // Names start at slot 1, so the highest index allowed is curve_slots() - 1: with 10
            // slots, nine names fit and the tenth is refused.
            if (t.num_curves + 1 >= t.curve_slots()) {
                print_formatted("Increase MAX_CURVES_PER_TREE(currently=%i)\n", MAX_CURVES_PER_TREE);
                return false;
            }
            copy_name(t.curves_name[++t.num_curves], name.c_str());
            return true;
        });
        return ok;
    }

    bool hole(Patch& p, std::string& w)
    {
        if (in_.length() > MAX_NAME) {
            print_formatted(" Subregion %s, hole %s: name too long.\n", p.name, w.c_str());
            return false;
        }
        if (p.num_holes + 1 > MAX_HOLES_PER_SUBREGION) {
            print_formatted("Increase MAX_HOLES_PER_SUBREGION(currently=%i)\n", MAX_HOLES_PER_SUBREGION);
            return false;
        }
        Hole& h = p.holes[++p.num_holes];
        copy_name(h.name, w.c_str());
        h.index = p.num_holes;
        h.num_curves = 0;
        bool ok = curve_list(p, w, [&](const std::string& name) {
            // A hole keeps curve numbers where a tree keeps names. The numbers are positions in
            // the curve array, so they hold only as long as that array is not reordered.
            int id = find_curve(name);
            if (id == 0) {
                print_formatted(" Input data error:\n  curve %s not found in CURVES section.\n", name.c_str());
                return false;
            }
            // The limit itself is a valid index here, so curves_id needs MAX_CURVES_PER_HOLE + 1
            // elements.
            if (h.num_curves + 1 > MAX_CURVES_PER_HOLE) {
                print_formatted("Increase MAX_CURVES_PER_HOLE(currently=%i)\n", MAX_CURVES_PER_HOLE);
                return false;
            }
            h.curves_id[++h.num_curves] = id;
            return true;
        });
        return ok;
    }

    SurScanner& in_;
    Curve* curves_;
    int* num_patches_;
    Patch* patches_;
    std::unordered_map<std::string, int> curve_by_name_;
    bool end_reused_ = false;
};

int readPatches(SurScanner& in, int num_curves, Curve* curves, int* num_patches, Patch* patches, std::string& keyword)
{
    PatchReader reader(in, num_curves, curves, num_patches, patches);
    return reader.run(keyword);
}

}  // namespace

int read_input_data(char* title, int* num_points, Point* points, int* num_curves, Curve* curves, int* num_patches,
                    Patch* patches)
{
    *num_points = 0;
    *num_curves = 0;
    *num_patches = 0;
    // The title is empty from the start, so the caller has a valid string even if the file cannot
    // be opened.
    title[0] = '\0';
    std::string refused;
    std::FILE* file = open_input(infile, refused);
    if (file == nullptr) {
        print_formatted("Cannot open input data file %s\n", infile);
        return 0;
    }
    // Closes the file on each of the many returns below.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    SurScanner in(file);

    std::string line;
    // With the closing zero, up to 255 bytes go into title, and the caller's buffer must hold that
    // many. The line end is part of the title when it was read.
    in.line(line, 254);
    std::memcpy(title, line.data(), line.size());
    title[line.size()] = '\0';

    std::string keyword;
    std::string second = in.rest_of_line();
    // The second line is either the step line or already the first block keyword. Of the step line
    // only the first letter of its second word is tested: for "STEP linear" i stops at 4 and then
    // at 5, which gives 'l'. The keyword is then the next word of the file.
    if (!second.empty() && (second[0] == 'S' || second[0] == 's')) {
        size_t i = 0;
        while (i < second.size() && !std::isspace(static_cast<unsigned char>(second[i])))
            ++i;
        while (i < second.size() && std::isspace(static_cast<unsigned char>(second[i])))
            ++i;
        char mode = i < second.size() ? second[i] : '\0';
        if (mode != 'C' && mode != 'L' && mode != 'c' && mode != 'l') {
            print_message("STEP: must be CONSTANT or LINEAR\n");
            return 0;
        }
        if (!in.word(keyword))
            keyword.clear();
    } else {
        // The keyword must start in the first column; a leading blank gives an empty keyword,
        // which the loop below refuses. The rest of the line is dropped.
        size_t end = second.find_first_of(" \n");
        keyword = second.substr(0, end);
    }

    // The flags only make sure that each block was present before END is accepted. A block may
    // come more than once: the readers continue from the current counts, so a second POINTS block
    // adds to the first.
    bool have_points = false, have_curves = false, have_patches = false;
    for (;;) {
        std::string next;
        if (keyword == "POINTS") {
            if (!readPoints(in, num_points, points, next))
                return 0;
            have_points = true;
        } else if (keyword == "CURVES") {
            if (!readCurves(in, num_curves, curves, next))
                return 0;
            have_curves = true;
        } else if (keyword == "SUBREGIONS") {
            if (!readPatches(in, *num_curves, curves, num_patches, patches, next))
                return 0;
            have_patches = true;
        } else if (keyword == "END" && have_points && have_curves && have_patches) {
            // Words after END are refused here as they are after a subregion's last line.
            std::string extra;
            if (in.word(extra)) {
                std::string rest = in.rest_of_line();
                print_formatted("Illegal input line after END:\n%s%s", extra.c_str(), rest.c_str());
                return 0;
            }
            return 1;
        } else {
            // Also reached for an unknown or empty keyword, not just for an early END.
            print_message("END keyword prematurely encountered.\n");
            return 0;
        }
        keyword = next;
    }
}

}  // namespace tessaline
