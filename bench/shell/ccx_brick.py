"""The cube of brick_bench for CalculiX: side 3, N x N x N C3D8 elements, E = 30e6, nu = 0.2,
the base held in x, y and z; one step with the self weight (weight density 24, as mass density
2.4 under gravity 10) and a unit load along x at every top node.
Usage: ccx_brick.py N OUT.inp (then ccx -i OUT)."""
import sys

from ccx_blocks import write_block, write_node_sets

N = int(sys.argv[1])
a = 3.0

with open(sys.argv[2], 'w') as f:
    node = write_block(f, N, N, N, lambda i: a * i / N, lambda j: a * j / N, lambda k: a * k / N)
    base = [node(i, j, 0) for j in range(N + 1) for i in range(N + 1)]
    top = [node(i, j, N) for j in range(N + 1) for i in range(N + 1)]
    write_node_sets(f, (('BASE', base), ('TOP', top)))
    f.write('*BOUNDARY\nBASE, 1, 3\n')
    f.write('*MATERIAL, NAME=M\n*ELASTIC\n30e6, 0.2\n*DENSITY\n2.4\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n')
    f.write('*STEP\n*STATIC, SOLVER=SPOOLES\n*DLOAD\nEALL, GRAV, 10., 0., 0., -1.\n*CLOAD\nTOP, 1, 1.0\n')
    f.write('*NODE PRINT, NSET=TOP\nU\n*END STEP\n')
