// A written .MAP text as data: its entities with their key lines and brushes, each brush with its
// face lines and the box of their points, for the tests that read what the .MAP writer wrote.
#pragma once

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Turns .MAP text into plain data that tests can query. ParseMap goes through the text once, line
// by line, and lets the brace depth tell it where it stands: at depth 1 a quoted line is a key of
// the last entity, at depth 2 a line starting with a round bracket is a face of that entity's last
// brush. Each face line widens the brush's box, from which Thickness takes the smallest side.
struct MapBrush {
    std::vector<std::string> lines;
    // The box starts inside out, so the first point sets both ends; with no readable face line
    // Thickness gives -2e9.
    double low[3] = {1e9, 1e9, 1e9};
    double high[3] = {-1e9, -1e9, -1e9};
    double Thickness() const {
        return std::min({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
    }
};

struct MapEntity {
    std::vector<std::pair<std::string, std::string>> keys;  // in file order
    std::vector<MapBrush> brushes;
    // The first of several equal keys counts, and a missing key looks the same as an empty value.
    std::string Value(const std::string& key) const {
        for (const auto& [k, v] : keys)
            if (k == key) return v;
        return "";
    }
};

inline std::vector<MapEntity> ParseMap(const std::string& text) {
    std::vector<MapEntity> entities;
    std::istringstream in(text);
    std::string line;
    int depth = 0;
    while (std::getline(in, line)) {
        line.erase(0, line.find_first_not_of(" \t"));
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line.starts_with("//")) continue;
        if (line == "{") {
            if (depth++ == 0)
                entities.emplace_back();
            else
                entities.back().brushes.emplace_back();
        } else if (line == "}") {
            --depth;
        } else if (line[0] == '"' && depth == 1) {
            // For the line "wait" "5" the quotes are at a = 5, b = 7 and c = 9, which cuts out
            // wait and 5.
            const std::size_t a = line.find('"', 1), b = line.find('"', a + 1);
            const std::size_t c = line.find('"', b + 1);
            entities.back().keys.emplace_back(line.substr(1, a - 1), line.substr(b + 1, c - b - 1));
        } else if (line[0] == '(' && depth == 2) {
            MapBrush& brush = entities.back().brushes.back();
            brush.lines.push_back(line);
            double p[9];
            if (std::sscanf(line.c_str(), "( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )", &p[0],
                            &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8]) == 9) {
                for (int k = 0; k < 9; ++k) {
                    brush.low[k % 3] = std::min(brush.low[k % 3], p[k]);
                    brush.high[k % 3] = std::max(brush.high[k % 3], p[k]);
                }
            }
        }
    }
    return entities;
}
