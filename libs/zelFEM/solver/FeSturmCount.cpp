#include "libs/zelFEM/solver/FeSturmCount.h"

#include <cholmod.h>

#include "libs/zelFEM/solver/FeCholmodMemory.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"

namespace fe {

SturmCount CountEigenvaluesBelow(const Eigen::SparseMatrix<double, Eigen::ColMajor, long>& shifted, const long* order)
{
    const long n = shifted.rows();
    UseLargePagesForCholmod();
    cholmod_common c;
    cholmod_l_start(&c);
    c.supernodal = CHOLMOD_SIMPLICIAL;  // the supernodal factorisation is L L' only
    c.final_ll = 0;
    c.print = 0;
    c.error_handler = nullptr;
    c.nmethods = 1;
    c.method[0].ordering = order ? CHOLMOD_GIVEN : CHOLMOD_AMD;
    cholmod_sparse view {};
    view.nrow = view.ncol = static_cast<size_t>(n);
    view.nzmax = static_cast<size_t>(shifted.nonZeros());
    view.p = const_cast<long*>(shifted.outerIndexPtr());
    view.i = const_cast<long*>(shifted.innerIndexPtr());
    view.x = const_cast<double*>(shifted.valuePtr());
    view.stype = 1;
    view.itype = CHOLMOD_LONG;
    view.xtype = CHOLMOD_REAL;
    view.dtype = CHOLMOD_DOUBLE;
    view.sorted = 1;
    view.packed = 1;

    ApplySolverThreads(n, 0);
    cholmod_factor* L = order ? cholmod_l_analyze_p(&view, const_cast<long*>(order), nullptr, 0, &c)
                              : cholmod_l_analyze(&view, &c);
    if (!L) {
        cholmod_l_finish(&c);
        throw Error("Not enough memory to order the stiffness matrix");
    }
    cholmod_l_factorize(&view, L, &c);
    const bool outOfMemory = c.status == CHOLMOD_OUT_OF_MEMORY;
    SturmCount out;
    if (!outOfMemory) {
        // Simplicial LDL': D(j) is the first entry of column j.
        const long pivots = static_cast<long>(L->minor);
        out.exact = pivots >= n && !L->is_ll;
        const long* Lp = static_cast<const long*>(L->p);
        const double* Lx = static_cast<const double*>(L->x);
        for (long j = 0; j < pivots && j < n; ++j)
            if (Lx[Lp[j]] < 0)
                ++out.negative;
    }
    cholmod_l_free_factor(&L, &c);
    cholmod_l_finish(&c);
    if (outOfMemory)
        throw Error("Not enough memory for the frequency analysis");
    return out;
}

}  // namespace fe
