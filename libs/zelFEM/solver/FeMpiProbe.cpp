// The iterative solver's trial start of MPI (FeHypreModule.cpp): a start that fails ends its
// process, so it is tried here first, in the environment the solver will start in.
#define OMPI_SKIP_MPICXX 1
#include <mpi.h>

int main()
{
    int provided = 0;
    if (MPI_Init_thread(nullptr, nullptr, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS)
        return 2;
    MPI_Finalize();
    return 0;
}
