#include "docwriter/ColumnFit.h"

#include "docwriter/PictureFit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace dw {

namespace {

constexpr double kEdge = 0.01;        // cell edges closer than this are one edge
constexpr double kSmallestText = 4.0;  // points: below this a table is unreadable anyway

struct ColumnNeed {
    double word = 0;     // widest word, padding included
    double picture = 0;  // widest picture, padding included
    double padding = 0;
};

class WordMeter {
public:
    explicit WordMeter(const TextMeasure& measure) : measure_(measure) {}

    double Piece(const std::string& piece, std::uint32_t font)
    {
        if (piece.empty()) return 0;
        double w = 0;
        for (char ch : piece) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 32 || c > 126) return measure_(piece, font);
            w += Advance(font, c);
        }
        return w;
    }

    // The widest run of characters without a blank in the paragraph.
    double WidestWord(const Paragraph& p)
    {
        double widest = 0, word = 0;
        for (const Inline& item : p.items) {
            const Run* run = std::get_if<Run>(&item);
            if (!run) {
                widest = std::max(widest, word);
                word = 0;
                continue;
            }
            std::string piece;
            for (char ch : run->text) {
                if (ch == ' ' || ch == '\t') {
                    word += Piece(piece, run->font);
                    widest = std::max(widest, word);
                    word = 0;
                    piece.clear();
                } else {
                    piece += ch;
                }
            }
            word += Piece(piece, run->font);
        }
        return std::max(widest, word);
    }

private:
    double Advance(std::uint32_t font, unsigned char c)
    {
        std::vector<double>& adv = advances_[font];
        if (adv.empty()) {
            adv.resize(95);
            for (int k = 32; k < 127; ++k) adv[k - 32] = measure_(std::string(1, static_cast<char>(k)), font);
        }
        return adv[c - 32];
    }

    const TextMeasure& measure_;
    std::map<std::uint32_t, std::vector<double>> advances_;
};

std::vector<double> ColumnEdges(const FormatPool<CellFormat>& cellFormats, const Row& r)
{
    std::vector<double> edges{0};
    for (const Cell& c : r.cells) edges.push_back(edges.back() + cellFormats[c.format].width);
    return edges;
}

int EdgeIndex(const std::vector<double>& edges, double x)
{
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (std::abs(edges[i] - x) < kEdge) return static_cast<int>(i);
    return -1;
}

// What each column of the first row's grid needs, from the cells that span exactly one column.
std::vector<ColumnNeed> Needs(const FormatPool<CellFormat>& cellFormats, const Table& table,
                              const std::vector<double>& edges, WordMeter& meter)
{
    std::vector<ColumnNeed> needs(edges.size() - 1);
    for (const Row& r : table.rows) {
        double x = 0;
        for (std::size_t c = 0; c < r.cells.size();) {
            const CellFormat& first = cellFormats[r.cells[c].format];
            const auto [n, w] = SpanAt(cellFormats, r, c);
            const int from = EdgeIndex(edges, x), to = EdgeIndex(edges, x + w);
            if (from >= 0 && to == from + 1) {
                ColumnNeed& need = needs[static_cast<std::size_t>(from)];
                const double padding = first.leftPadding + first.rightPadding;
                need.padding = std::max(need.padding, padding);
                for (const Paragraph& p : r.cells[c].paragraphs) {
                    const double word = meter.WidestWord(p);
                    if (word > 0) need.word = std::max(need.word, WordRoom(word) + padding);
                    for (const Inline& item : p.items)
                        if (const PictureRef* pic = std::get_if<PictureRef>(&item); pic && pic->picture)
                            need.picture = std::max(need.picture, pic->picture->width + padding);
                }
            }
            x += w;
            c += n;
        }
    }
    return needs;
}

double SmallestText(const FormatPool<Font>& fonts, const Table& table)
{
    double smallest = 1e9;
    for (const Row& r : table.rows)
        for (const Cell& c : r.cells)
            for (const Paragraph& p : c.paragraphs)
                for (const Inline& item : p.items)
                    if (const Run* run = std::get_if<Run>(&item)) smallest = std::min(smallest, fonts[run->font].size);
    return smallest;
}

// Every run and paragraph mark of the table in a font `factor` times its size, in half points.
void ShrinkText(FormatPool<Font>& fonts, Table& table, double factor)
{
    std::map<std::uint32_t, std::uint32_t> smaller;
    auto shrink = [&](std::uint32_t font) {
        auto it = smaller.find(font);
        if (it != smaller.end()) return it->second;
        Font f = fonts[font];
        f.size = std::max(kSmallestText, std::floor(f.size * factor * 2) / 2);
        return smaller[font] = fonts.Intern(f);
    };
    for (Row& r : table.rows)
        for (Cell& c : r.cells)
            for (Paragraph& p : c.paragraphs) {
                p.markFont = shrink(p.markFont);
                for (Inline& item : p.items)
                    if (Run* run = std::get_if<Run>(&item)) run->font = shrink(run->font);
            }
}

// Widths with every column at least its need and the columns with room to spare sharing what
// is left in proportion to their widths. The needs add up to no more than the total.
std::vector<double> Distribute(const std::vector<double>& widths, const std::vector<double>& needs)
{
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    std::vector<bool> fixed(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) fixed[i] = widths[i] < needs[i];
    std::vector<double> out(widths.size());
    for (bool changed = true; changed;) {
        changed = false;
        double rest = total, free = 0;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (fixed[i]) rest -= needs[i];
            else free += widths[i];
        }
        for (std::size_t i = 0; i < widths.size(); ++i) {
            out[i] = fixed[i] ? needs[i] : free > 0 ? widths[i] * rest / free : 0;
            if (!fixed[i] && out[i] < needs[i]) fixed[i] = changed = true;
        }
    }
    return out;
}

// The largest k in [0, 1] with the columns' needs, pictures taken at k times their width,
// adding up to no more than total.
double PictureShare(const std::vector<ColumnNeed>& needs, double total)
{
    auto sum = [&](double k) {
        double s = 0;
        for (const ColumnNeed& n : needs) s += std::max(n.word, n.picture * k);
        return s;
    };
    if (sum(1) <= total) return 1;
    double lo = 0, hi = 1;
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        (sum(mid) <= total ? lo : hi) = mid;
    }
    return lo;
}

}  // namespace

double WordRoom(double advance)
{
    return advance * 1.03 + 1.0;
}

void FitColumnsToWords(FormatPool<CellFormat>& cellFormats, FormatPool<Font>& fonts, Table& table, double textWidth,
                       const TextMeasure& measure)
{
    if (table.rows.empty() || table.rows.front().cells.empty()) return;
    const std::vector<double> edges = ColumnEdges(cellFormats, table.rows.front());
    const double scale = TableWidthScale(cellFormats, table, textWidth);
    std::vector<double> widths;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) widths.push_back((edges[i + 1] - edges[i]) * scale);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    if (!(total > 0)) return;

    WordMeter meter(measure);
    std::vector<ColumnNeed> needs = Needs(cellFormats, table, edges, meter);
    // Smaller text until the words fit side by side; the paddings stay as they are.
    for (int attempt = 0; attempt < 4; ++attempt) {
        double words = 0, paddings = 0;
        for (const ColumnNeed& n : needs) {
            words += std::max(0.0, n.word - n.padding);
            paddings += n.padding;
        }
        if (words + paddings <= total || words <= 0) break;
        const double factor = std::min((total - paddings) / words, 0.97);
        // Text too small to read helps nobody: such a table keeps its size and breaks words.
        if (SmallestText(fonts, table) * factor < kSmallestText) break;
        ShrinkText(fonts, table, factor);
        needs = Needs(cellFormats, table, edges, meter);
    }

    bool short_ = false;
    for (std::size_t i = 0; i < widths.size(); ++i)
        short_ = short_ || widths[i] + kEdge < std::max(needs[i].word, needs[i].picture);
    if (!short_) return;
    const double k = PictureShare(needs, total);
    std::vector<double> want(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) want[i] = std::max(needs[i].word, needs[i].picture * k);
    if (std::accumulate(want.begin(), want.end(), 0.0) > total + kEdge) return;  // text at its smallest
    const std::vector<double> fitted = Distribute(widths, want);

    // Each cell edge moves with the column edges around it, so rows of other shapes keep
    // their place against the grid.
    std::vector<double> moved{0};
    for (double w : fitted) moved.push_back(moved.back() + w / scale);
    auto move = [&](double x) {
        if (x >= edges.back()) return x - edges.back() + moved.back();
        std::size_t i = 0;
        while (i + 2 < edges.size() && x >= edges[i + 1]) ++i;
        const double span = edges[i + 1] - edges[i];
        return moved[i] + (span > 0 ? (x - edges[i]) / span * (moved[i + 1] - moved[i]) : 0);
    };
    for (Row& r : table.rows) {
        double x = 0;
        for (Cell& c : r.cells) {
            CellFormat f = cellFormats[c.format];
            const double from = x, to = x + f.width;
            f.width = move(to) - move(from);
            x = to;
            c.format = cellFormats.Intern(f);
        }
    }
}

}  // namespace dw
