#pragma once
// Shared pieces of the ACI 318 member checks: the edition, the materials and the shape of a
// rectangular or round section. Everything is in lb and in, stresses in psi.

namespace aci {

enum class Edition { Aci318_19, Aci318_14 };

constexpr double Es = 29.0e6;    // psi, 20.2.2.2
constexpr double EpsCu = 0.003;  // 22.2.2.1

struct Materials {
    double fc = 4000.0;   // concrete strength
    double fy = 60000.0;  // longitudinal steel
    double fys = 60000.0; // transverse steel
    double lambda = 1.0;  // lightweight concrete factor
};

// A rectangle b wide and h deep, or a circle of diameter h (b is then not used). A flange bf
// wide and hf deep at the compression face makes a rectangle a tee (b is then the web's width).
struct Shape {
    bool round = false;
    double b = 0.0;
    double h = 0.0;
    double bf = 0.0;
    double hf = 0.0;

    bool Tee() const { return !round && bf > b && hf > 0.0; }

    double Area() const;
    double Perimeter() const;
    double Width() const { return round ? h : b; }
    // The part of the section within a of the compression face: its area and the depth of
    // its centroid below that face.
    void Compressed(double a, double& area, double& depth) const;
};

// Table 22.2.2.4.3.
double Beta1(double fc);

// sqrt(f'c) with the 100 psi cap of 22.5.3.1 and 22.7.2.1.
double RootFc(double fc);

}  // namespace aci
