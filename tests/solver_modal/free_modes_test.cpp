// Free and partly free models: every rigid-body mode listed as zero ahead of the elastic modes,
// which agree with a dense solve of the same element matrices, whatever the units, the density
// and the modulus. The thin free plate is the case that failed: its bending modes lie some 1e-12
// of its membrane stiffness over its mass, far below the first shift the solver takes.
#include <Eigen/Dense>

#include <functional>
#include <sstream>
#include <string>

#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/brick_fe_element.h"
#include "modal_fixture.h"

namespace {

// The eigenvalues of the element matrices assembled here, 6 DOFs a node, supports held; the
// DOFs without mass condensed out; densely shift-inverted about shift.
std::vector<double> DenseEigenvalues(const modal::Model& md, double shift)
{
    const fe::Model& m = md.m;
    const int nFull = 6 * static_cast<int>(m.nodes.size());
    std::vector<std::unique_ptr<fe::FrameMember>> members;
    std::vector<const fe::Element*> all;
    for (size_t i = 0; i < m.members.size(); ++i) {
        members.push_back(std::make_unique<fe::FrameMember>(static_cast<int>(i), m));
        all.push_back(members.back().get());
    }
    for (const auto& e : m.elements)
        all.push_back(e.get());
    Eigen::MatrixXd K = Eigen::MatrixXd::Zero(nFull, nFull);
    Eigen::VectorXd M = Eigen::VectorXd::Zero(nFull);
    for (int i = 0; i < nFull; ++i)
        M(i) = i < static_cast<int>(md.mass.size()) ? md.mass[i] : 0;
    Eigen::MatrixXd k, mm;
    for (const fe::Element* e : all) {
        std::vector<int> dofs;
        for (int n : e->Nodes())
            for (int d = 0; d < 6; ++d)
                if (e->DofMask() & (1u << d))
                    dofs.push_back(6 * n + d);
        e->Stiffness(m, 0, k);
        e->Mass(m, mm);
        for (size_t a = 0; a < dofs.size(); ++a) {
            M(dofs[a]) += mm(a, a);
            for (size_t b = 0; b < dofs.size(); ++b)
                K(dofs[a], dofs[b]) += k(a, b);
        }
    }
    std::vector<int> massed, massless;
    for (int i = 0; i < nFull; ++i) {
        bool held = false;
        for (const fe::Support& s : m.supports)
            held = held || (s.node == i / 6 && s.fixed[i % 6]);
        if (held || (K(i, i) == 0 && M(i) == 0))
            continue;
        (M(i) > 0 ? massed : massless).push_back(i);
    }
    const auto n = static_cast<Eigen::Index>(massed.size()), z = static_cast<Eigen::Index>(massless.size());
    Eigen::MatrixXd Kmm(n, n), Kmz(n, z), Kzz(z, z);
    for (Eigen::Index a = 0; a < n; ++a) {
        for (Eigen::Index b = 0; b < n; ++b)
            Kmm(a, b) = K(massed[a], massed[b]);
        for (Eigen::Index b = 0; b < z; ++b)
            Kmz(a, b) = K(massed[a], massless[b]);
    }
    for (Eigen::Index a = 0; a < z; ++a)
        for (Eigen::Index b = 0; b < z; ++b)
            Kzz(a, b) = K(massless[a], massless[b]);
    Eigen::MatrixXd A = Kmm;
    if (z > 0)
        A -= Kmz * Kzz.ldlt().solve(Kmz.transpose());
    Eigen::VectorXd root(n);
    for (Eigen::Index a = 0; a < n; ++a) {
        A(a, a) -= shift * M(massed[a]);
        root(a) = std::sqrt(M(massed[a]));
    }
    // C = M^1/2 (K - shift M)^-1 M^1/2, whose eigenvalues are 1 / (lambda - shift).
    Eigen::MatrixXd C = A.ldlt().solve(Eigen::MatrixXd(root.asDiagonal()));
    C = root.asDiagonal() * C;
    C = 0.5 * (C + C.transpose()).eval();
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(C, Eigen::EigenvaluesOnly);
    std::vector<double> out;
    for (Eigen::Index i = n - 1; i >= 0; --i)
        out.push_back(shift + 1 / es.eigenvalues()(i));
    return out;
}

// The program's settings: Lanczos, tolerance 1e-6, its default iteration limit.
fe::EigenResults Lanczos(const modal::Model& md, int modes, std::string* log = nullptr)
{
    fe::EigenSolver s(md.m, md.mass);
    std::ostringstream text;
    s.SetLog(&text);
    fe::EigenOptions o;
    o.modes = modes;
    o.denseLimit = 0;
    fe::EigenResults r = s.Run(o);
    if (log)
        *log = text.str();
    return r;
}

// A free n x n plate of side a and thickness t, of Shell4s or of Shell3s (each quad halved).
modal::Model FreePlate(int n, double a, double t, double E, double rho, bool triangles = false)
{
    modal::Model md;
    md.Material(E, 0.3, rho);
    modal::Plate(md, n, a, t);
    if (triangles) {
        std::vector<std::unique_ptr<fe::Element>> quads = std::move(md.m.elements);
        md.m.elements.clear();
        int id = 1;
        for (const auto& q : quads) {
            const auto nodes = q->Nodes();
            for (std::vector<int> tri :
                 {std::vector<int> {nodes[0], nodes[1], nodes[2]}, std::vector<int> {nodes[0], nodes[2], nodes[3]}}) {
                fe::ShellData d;
                d.id = id++;
                d.thickness = t;
                d.nodes = tri;
                md.m.elements.push_back(std::make_unique<fe::ShellElement>(d));
            }
        }
    }
    return md;
}

// A free space frame: two storeys of a 1 x 1 bay, columns and beams of one section.
modal::Model FreeFrame()
{
    modal::Model md;
    md.Material(2e8, 0.3, 7.85);
    md.Section(0.01, 8e-5, 4e-5, 1e-6);
    for (int level = 0; level <= 2; ++level)
        for (auto [x, y] : {std::pair {0.0, 0.0}, {6.0, 0.0}, {6.0, 4.0}, {0.0, 4.0}})
            md.Node(x, y, 3.0 * level);
    for (int level = 0; level < 2; ++level)
        for (int c = 0; c < 4; ++c) {
            md.Member(4 * level + c, 4 * (level + 1) + c);
            md.Member(4 * (level + 1) + c, 4 * (level + 1) + (c + 1) % 4);
        }
    return md;
}

// A free block of 3 x 3 x 2 bricks, 1 m each way.
modal::Model FreeBlock()
{
    modal::Model md;
    md.Material(3e7, 0.2, 2.4);
    const int nx = 3, ny = 3, nz = 2;
    auto at = [&](int i, int j, int l) { return (l * (ny + 1) + j) * (nx + 1) + i; };
    for (int l = 0; l <= nz; ++l)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                md.Node(i, j, l);
    int id = 1;
    for (int l = 0; l < nz; ++l)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                fe::BrickData d;
                d.id = id++;
                d.nodes = {at(i, j, l),     at(i + 1, j, l),     at(i + 1, j + 1, l),     at(i, j + 1, l),
                           at(i, j, l + 1), at(i + 1, j, l + 1), at(i + 1, j + 1, l + 1), at(i, j + 1, l + 1)};
                md.m.elements.push_back(std::make_unique<fe::BrickElement>(d));
            }
    return md;
}

}  // namespace

TEST(FreeModes, ZeroModesFirstThenTheDenseSolvesElasticModes)
{
    // Steel in kN, m, t (the examples' units) and in lb, in, lb-s^2/in.
    const double E = 2e8, rho = 78.5 / 9.80665, Epsi = 29e6, rhoIn = 0.2836 / 386.0886;
    const struct {
        const char* name;
        std::function<modal::Model()> build;
        int zeros;
        // The plates 50,000 times as wide as thick are at the edge of double precision: the dense
        // solve's own elastic eigenvalues move by 2e-6 with its shift.
        double agreement = 1e-6;
    } cases[] = {
        // The plate of the report: 10 m square, 0.2 in the thickness table of mm (0.2 mm), and
        // as meant, 0.2 m.
        {"plate 10 m, 0.2 mm", [&] { return FreePlate(10, 10, 2e-4, E, rho); }, 6, 1e-5},
        {"plate 10 m, 0.2 m", [&] { return FreePlate(10, 10, 0.2, E, rho); }, 6},
        {"density x 1e-6", [&] { return FreePlate(10, 10, 2e-4, E, 1e-6 * rho); }, 6, 1e-5},
        {"density x 1e6", [&] { return FreePlate(10, 10, 2e-4, E, 1e6 * rho); }, 6, 1e-5},
        {"modulus x 1e-6", [&] { return FreePlate(10, 10, 2e-4, 1e-6 * E, rho); }, 6, 1e-5},
        {"modulus x 1e6", [&] { return FreePlate(10, 10, 2e-4, 1e6 * E, rho); }, 6, 1e-5},
        {"lb-in, 0.2 mm", [&] { return FreePlate(10, 393.7, 2e-4 / 0.0254, Epsi, rhoIn); }, 6, 1e-5},
        {"lb-in, 0.2 m", [&] { return FreePlate(10, 393.7, 0.2 / 0.0254, Epsi, rhoIn); }, 6},
        {"Shell3s, 0.2 mm", [&] { return FreePlate(8, 10, 2e-4, E, rho, true); }, 6, 1e-5},
        {"pinned at a corner",
         [&] {
             modal::Model md = FreePlate(10, 10, 2e-4, E, rho);
             md.Fix(0, "111000");
             return md;
         },
         3, 1e-5},
        {"free frame", FreeFrame, 6},
        {"free brick block", FreeBlock, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const modal::Model md = c.build();
        const int modes = c.zeros + 4;
        std::string log;
        const fe::EigenResults r = Lanczos(md, modes, &log);
        ASSERT_EQ(r.modes.size(), static_cast<size_t>(modes)) << log;
        for (int i = 0; i < c.zeros; ++i)
            EXPECT_EQ(r.modes[i].eigenvalue, 0.0) << "mode " << i + 1 << "\n" << log;
        const double firstElastic = r.modes[c.zeros].eigenvalue;
        ASSERT_GT(firstElastic, 0.0) << log;
        const std::vector<double> dense = DenseEigenvalues(md, -1e-2 * firstElastic);
        for (int i = 0; i < c.zeros; ++i)
            EXPECT_LT(std::abs(dense[i]), 1e-4 * firstElastic) << "dense mode " << i + 1;
        EXPECT_GT(dense[c.zeros], 0.5 * firstElastic) << "the dense solve has more zero modes";
        for (int i = c.zeros; i < modes; ++i)
            EXPECT_NEAR(r.modes[i].eigenvalue, dense[i], c.agreement * dense[i]) << "mode " << i + 1;
        // The rigid-body modes carry all the mass that is free to move.
        if (c.zeros == 6)
            for (int d = 0; d < 3; ++d) {
                double sum = 0;
                for (int i = 0; i < c.zeros; ++i)
                    sum += r.modes[i].massRatio[d];
                EXPECT_NEAR(sum, 1.0, 1e-6) << "direction " << d;
            }
        EXPECT_EQ(log.find("Warning: the count"), std::string::npos) << log;
        EXPECT_EQ(log.find("missing"), std::string::npos) << log;
    }
}
