// svgPlot: the few charts of the balance report, written as SVG text by hand: a box plot of
// distributions, lines over time and horizontal bars. Each chart is a fixed 720-pixel-wide page
// with a title, labelled axes and a legend; colours come from one fixed palette in series order, so
// the same data always gives the same bytes. No plotting library: the report needs four kinds of
// chart and the SVG for them is a few hundred lines of text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pellora::svg {

// One named distribution of a box plot (the values in any order).
struct Box {
    std::string label;
    std::vector<double> values;
};

// A line through (x, y) points, in x order.
struct Line {
    std::string label;
    std::vector<std::pair<double, double>> points;
};

// Groups of bars: one row per category, one bar per series in each row.
struct Bars {
    std::vector<std::string> categories;
    std::vector<std::string> series;
    // values[series][category]
    std::vector<std::vector<double>> values;
};

// A band of values shaded across a box plot or a line chart (a target range), with its label.
struct Band {
    double from = 0;
    double to = 0;
    std::string label;
};

// The quantile q (0..1) of `values` by linear interpolation between order statistics; 0 when empty.
double quantile(std::vector<double> values, double q);

// One row per box: whiskers from the lowest to the highest value, the box over the quartiles, a bar at
// the median and every value as a dot.
std::string boxPlot(const std::string& title, const std::string& xLabel, const std::vector<Box>& boxes,
                    const std::vector<Band>& bands);
std::string lineChart(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                      const std::vector<Line>& lines, const std::vector<Band>& bands);
// Horizontal bars; `xLabel` names the values' unit.
std::string barChart(const std::string& title, const std::string& xLabel, const Bars& bars);

// Text safe inside SVG elements and attributes.
std::string escape(const std::string& text);

} // namespace pellora::svg
