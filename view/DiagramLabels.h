#pragma once
// Value labels of the result diagrams, printed after all the lines and fills of a list: they
// then sit on top of every diagram, and the list's vertex data is not split at each label.
#include <string>
#include <vector>

#include "libs/zelShared/pqFont.h"

class DiagramLabels {
public:
    void Add(std::string text, int code, const double p[3]) { Labels.push_back({std::move(text), code, {p[0], p[1], p[2]}}); }
    // Prints every label in the order added, in the current colour, and forgets them.
    void Print(pqFont2d* font)
    {
        for (const Label& l : Labels)
            Font2dPrintf(font, l.Code, l.Point, "%s", l.Text.c_str());
        Labels.clear();
    }

private:
    struct Label {
        std::string Text;
        int Code;
        double Point[3];
    };
    std::vector<Label> Labels;
};
