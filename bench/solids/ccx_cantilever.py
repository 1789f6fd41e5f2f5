"""The 100 x 10 x 10 cantilever of solid_solvers_bench for CalculiX: length 10, 1 x 1, C3D8
elements, E = 30e6, nu = 0.2, held in x, y and z at x = 0; one step with a load of -1 along z at
every node of the far end (the bench's first case).
Usage: ccx_cantilever.py NX NY NZ OUT.inp (then ccx -i OUT under /usr/bin/time -v)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'shell'))
from ccx_blocks import write_block, write_node_sets  # noqa: E402

NX, NY, NZ = (int(a) for a in sys.argv[1:4])
h = 0.1

with open(sys.argv[4], 'w') as f:
    node = write_block(f, NX, NY, NZ, lambda i: h * i, lambda j: h * j, lambda k: h * k)
    fixed = [node(0, j, k) for k in range(NZ + 1) for j in range(NY + 1)]
    tip = [node(NX, j, k) for k in range(NZ + 1) for j in range(NY + 1)]
    write_node_sets(f, (('FIXED', fixed), ('TIP', tip)))
    f.write('*BOUNDARY\nFIXED, 1, 3\n')
    f.write('*MATERIAL, NAME=M\n*ELASTIC\n30e6, 0.2\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n')
    f.write('*STEP\n*STATIC, SOLVER=SPOOLES\n*CLOAD\nTIP, 3, -1.0\n*NODE PRINT, NSET=TIP\nU\n*END STEP\n')
