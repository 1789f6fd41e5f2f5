#pragma once
// The iterative solver's sparse matrices: rows in groups that share one column list (the
// equations of a node, the coarse unknowns of an aggregate). The list is kept once for its group
// and the values row after row, so that a product reads a third of the column indices that a
// row-by-row store would, and each entry of the vector it multiplies once for the group.

#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace fe {

// An allocator whose resize leaves numbers unset: the large arrays are written in full by the
// loops that fill them, on their threads, instead of being zeroed first on one (a tenth of a
// second for 80 MB, most of it the first touch of each page).
template <class T>
struct NoFill : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = NoFill<U>;
    };
    NoFill() = default;
    template <class U>
    NoFill(const NoFill<U>&) noexcept { }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using Buffer = std::vector<T, NoFill<T>>;

struct RowGroups {
    std::vector<int> groupOf;    // of each row
    std::vector<long> first;     // first row of each group, and the row count at the end
    std::vector<long> colStart;  // where each group's columns begin in col, and the end
    Buffer<int> col;             // ascending within a group
    std::vector<long> valStart;  // where each group's values begin (its rows one after the other)
};

template <class Value>
struct GroupedRows {
    long rows = 0, cols = 0;
    std::shared_ptr<const RowGroups> groups;
    Buffer<Value> val;

    struct Row {
        const int* col;
        const Value* val;
        long size;
    };
    Row RowOf(long i) const
    {
        const RowGroups& g = *groups;
        const int k = g.groupOf[i];
        const long size = g.colStart[k + 1] - g.colStart[k];
        return {g.col.data() + g.colStart[k], val.data() + g.valStart[k] + (i - g.first[k]) * size, size};
    }
    long Entries() const { return static_cast<long>(val.size()); }

    // y = A x on `threads` threads, for `count` (1-4) vectors stored interleaved (entry i of
    // vector v at i * count + v); each row summed in the order of its columns.
    void Multiply(const double* x, double* y, int threads, int count = 1) const;
};

// Rows of at most this many share a list: a shell node's six equations.
constexpr int kMaxRowGroup = 6;

// From compressed rows (start: rows + 1 places; columns ascending in each row), taking the values
// over: consecutive rows with equal column lists become one group.
template <class Value>
GroupedRows<Value> GroupRows(long rows, long cols, const std::vector<long>& start, const Buffer<int>& col,
                             Buffer<Value> val, int threads);

}  // namespace fe
