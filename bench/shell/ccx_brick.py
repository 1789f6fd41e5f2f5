"""The cube of brick_bench for CalculiX: side 3, N x N x N C3D8 elements, E = 30e6, nu = 0.2,
the base held in x, y and z; one step with the self weight (weight density 24, as mass density
2.4 under gravity 10) and a unit load along x at every top node.
Usage: ccx_brick.py N OUT.inp (then ccx -i OUT)."""
import sys

N = int(sys.argv[1])
a = 3.0


def node(i, j, k):
    return (k * (N + 1) + j) * (N + 1) + i + 1


with open(sys.argv[2], 'w') as f:
    f.write('*NODE, NSET=NALL\n')
    for k in range(N + 1):
        for j in range(N + 1):
            for i in range(N + 1):
                f.write(f'{node(i, j, k)}, {a * i / N}, {a * j / N}, {a * k / N}\n')
    f.write('*ELEMENT, TYPE=C3D8, ELSET=EALL\n')
    e = 1
    for k in range(N):
        for j in range(N):
            for i in range(N):
                n = [node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                     node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)]
                f.write(f'{e}, ' + ', '.join(map(str, n)) + '\n')
                e += 1
    base = [node(i, j, 0) for j in range(N + 1) for i in range(N + 1)]
    top = [node(i, j, N) for j in range(N + 1) for i in range(N + 1)]
    for name, ids in (('BASE', base), ('TOP', top)):
        f.write(f'*NSET, NSET={name}\n')
        for k in range(0, len(ids), 10):
            f.write(', '.join(map(str, ids[k:k + 10])) + '\n')
    f.write('*BOUNDARY\nBASE, 1, 3\n')
    f.write('*MATERIAL, NAME=M\n*ELASTIC\n30e6, 0.2\n*DENSITY\n2.4\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n')
    f.write('*STEP\n*STATIC, SOLVER=SPOOLES\n*DLOAD\nEALL, GRAV, 10., 0., 0., -1.\n*CLOAD\nTOP, 1, 1.0\n')
    f.write('*NODE PRINT, NSET=TOP\nU\n*END STEP\n')
