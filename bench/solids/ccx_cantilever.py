"""The 100 x 10 x 10 cantilever of solid_solvers_bench for CalculiX: length 10, 1 x 1, C3D8
elements, E = 30e6, nu = 0.2, held in x, y and z at x = 0; one step with a load of -1 along z at
every node of the far end (the bench's first case).
Usage: ccx_cantilever.py NX NY NZ OUT.inp (then ccx -i OUT under /usr/bin/time -v)."""
import sys

NX, NY, NZ = (int(a) for a in sys.argv[1:4])
h = 0.1


def node(i, j, k):
    return (k * (NY + 1) + j) * (NX + 1) + i + 1


with open(sys.argv[4], 'w') as f:
    f.write('*NODE, NSET=NALL\n')
    for k in range(NZ + 1):
        for j in range(NY + 1):
            for i in range(NX + 1):
                f.write(f'{node(i, j, k)}, {h * i}, {h * j}, {h * k}\n')
    f.write('*ELEMENT, TYPE=C3D8, ELSET=EALL\n')
    e = 1
    for k in range(NZ):
        for j in range(NY):
            for i in range(NX):
                n = [node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                     node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)]
                f.write(f'{e}, ' + ', '.join(map(str, n)) + '\n')
                e += 1
    fixed = [node(0, j, k) for k in range(NZ + 1) for j in range(NY + 1)]
    tip = [node(NX, j, k) for k in range(NZ + 1) for j in range(NY + 1)]
    for name, ids in (('FIXED', fixed), ('TIP', tip)):
        f.write(f'*NSET, NSET={name}\n')
        for k in range(0, len(ids), 10):
            f.write(', '.join(map(str, ids[k:k + 10])) + '\n')
    f.write('*BOUNDARY\nFIXED, 1, 3\n')
    f.write('*MATERIAL, NAME=M\n*ELASTIC\n30e6, 0.2\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n')
    f.write('*STEP\n*STATIC, SOLVER=SPOOLES\n*CLOAD\nTIP, 3, -1.0\n*NODE PRINT, NSET=TIP\nU\n*END STEP\n')
