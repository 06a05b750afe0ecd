// svgPlot: axes, scales and the three kinds of chart.
#include "sim/svgPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pellora::svg {

namespace {

constexpr const char* palette[] = {"#3a6ea5", "#e07b39", "#4f9d4a", "#c44e52", "#8172b2",
                                   "#937860", "#da8bc3", "#8c8c8c", "#ccb974", "#64b5cd"};

// The index wraps, so any series number is valid: with ten colours, series 10 gets the first one
// again. A legend matches its marks only because both pass the same index here.
const char* colour(std::size_t i) {
    return palette[i % (sizeof palette / sizeof *palette)];
}

// One decimal is enough for pixel positions and keeps the SVG text short.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A round step for about `ticks` divisions of [0, top].
double niceStep(double top, int ticks) {
    // The logarithm below needs a positive value. Returning 1 also gives the callers a step above
    // zero, which their tick loops and divisions depend on.
    if (top <= 0) return 1;
    const double raw = top / ticks;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    // Takes the first round multiple that is not below the raw step, so the axis never has more
    // than `ticks` divisions. For top 1890 and 8 ticks, raw is 236.25 and mag 100; 1 and 2 are too
    // small, so the step is 250.
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    // Reached only if rounding in the logarithm leaves raw a hair above 10 * mag.
    return 10 * mag;
}

std::string tickText(double v) {
    char buf[32];
    // Ticks are made by repeated addition, so a whole value can be off by a rounding error; the
    // tolerance still prints it without a decimal.
    if (std::fabs(v - std::round(v)) < 1e-9)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The page: a white sheet with a title.
struct Page {
    // The charts place everything at fixed x positions up to 700, so a narrower page would cut
    // them off.
    double width = 720;
    double height;
    std::string body;

    // The height has to be known before anything is drawn, because the background is written
    // first. SVG paints in document order: whatever is added to the body later covers what came
    // before.
    explicit Page(double h, const std::string& title) : height(h) {
        body += "<rect width=\"" + num(width) + "\" height=\"" + num(height) + "\" fill=\"#ffffff\"/>\n";
        text(width / 2, 24, title, "middle", 16, "bold");
    }
    // `t` is escaped here, so callers pass plain text; escaping it beforehand would show the
    // entities. `anchor` and `weight` go in as they are and must be valid SVG values. `y` is the
    // baseline, which is why callers add about 4 to centre a label on a line.
    void text(double x, double y, const std::string& t, const char* anchor, int size,
              const char* weight = "normal") {
        body += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" text-anchor=\"" + anchor +
                "\" font-size=\"" + std::to_string(size) + "\" font-weight=\"" + weight + "\">" + escape(t) +
                "</text>\n";
    }
    void line(double x1, double y1, double x2, double y2, const char* stroke, double w,
              const char* dash = nullptr) {
        body += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
                "\" stroke=\"" + stroke + "\" stroke-width=\"" + num(w) + "\"";
        if (dash) body += std::string(" stroke-dasharray=\"") + dash + "\"";
        body += "/>\n";
    }
    // Negative sizes are clamped to 0, since SVG does not allow them.
    void rect(double x, double y, double w, double h, const char* fill, const char* stroke = "none",
              double opacity = 1) {
        body += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(std::max(0.0, w)) +
                "\" height=\"" + num(std::max(0.0, h)) + "\" fill=\"" + fill + "\" stroke=\"" + stroke + "\"";
        if (opacity < 1) body += " fill-opacity=\"" + num(opacity) + "\"";
        body += "/>\n";
    }
    // Dots are translucent so that values lying close together show as a darker patch.
    void circle(double x, double y, double r, const char* fill) {
        body += "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\" fill=\"" + fill +
                "\" fill-opacity=\"0.6\"/>\n";
    }
    // The viewBox equals the width and height, so one drawing unit is one pixel at natural size.
    std::string done() const {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" +
               num(height) + "\" viewBox=\"0 0 " + num(width) + " " + num(height) +
               "\" font-family=\"sans-serif\">\n" + body + "</svg>\n";
    }
};

// A vertical value axis from 0 to `top` drawn over [left, right] × [topY, bottomY]; answers the
// scale that maps a value to its y.
struct YAxis {
    // `top` is a value while `topY` and `bottomY` are page positions, and SVG's y grows downwards,
    // so topY is the smaller. With top 40 over 50..330, the value 10 lands at 330 - 280 * 0.25 =
    // 260.
    double top, topY, bottomY;
    double y(double v) const { return bottomY - (bottomY - topY) * (top > 0 ? v / top : 0); }
};

YAxis drawYAxis(Page& p, double maxValue, double left, double right, double topY, double bottomY,
                const std::string& label) {
    // The 5 % headroom keeps the highest point off the upper edge. A maximum of 30 becomes 31.5,
    // which gives a step of 10 and a top of 40.
    const double step = niceStep(maxValue * 1.05, 6);
    // With a maximum of 0 the rounded value is 0 too; taking at least one step keeps the scale's
    // divisor positive.
    const double top = std::max(step, std::ceil(maxValue * 1.05 / step) * step);
    YAxis a{top, topY, bottomY};
    // The half step of slack keeps the last tick when added-up rounding errors push v slightly
    // past top, without letting in one more.
    for (double v = 0; v <= top + step / 2; v += step) {
        p.line(left, a.y(v), right, a.y(v), "#e4e4e4", 1);
        p.text(left - 6, a.y(v) + 4, tickText(v), "end", 11);
    }
    p.line(left, topY, left, bottomY, "#444444", 1);
    p.line(left, bottomY, right, bottomY, "#444444", 1);
    p.text(left, topY - 10, label, "middle", 12);
    return a;
}

void drawBands(Page& p, const YAxis& a, const std::vector<Band>& bands, double left, double right) {
    for (const Band& b : bands) {
        // The band is cut to the axis, since its upper end may lie above a top that was chosen
        // from the data alone.
        const double y1 = a.y(std::min(b.to, a.top)), y2 = a.y(std::max(0.0, b.from));
        p.rect(left, y1, right - left, y2 - y1, "#7bc67b", "none", 0.18);
        p.text(right - 4, y1 + 13, b.label, "end", 11);
    }
}

} // namespace

// Interpolates linearly between the two nearest sorted values: for 10, 20, 30, 40 and q = 0.25 the
// position is 0.75, giving 17.5. `q` must lie in 0..1, or the index leaves the vector. The values
// are taken by copy because they are sorted here.
double quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    // At q = 1 `lo` is already the last element, so `hi` must not go past it.
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - static_cast<double>(lo));
}

// Each input character is handled once, so the ampersands of the entities written here are not
// escaped again. Other bytes, UTF-8 sequences included, pass through unchanged.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string boxPlot(const std::string& title, const std::string& xLabel, const std::vector<Box>& boxes,
                    const std::vector<Band>& bands) {
    // One row per distribution, the values along the width: long labels read without turning.
    const double left = 190, right = 690, topY = 50, rowH = 22;
    const double bottomY = topY + rowH * static_cast<double>(boxes.size());
    Page p(bottomY + 50, title);
    // Starting at 1 gives a usable axis even when there are no values or all are 0.
    double maxValue = 1;
    for (const Box& b : boxes)
        for (double v : b.values)
            maxValue = std::max(maxValue, v);
    // Bands widen the scale here, so a target range stays in view even when every value falls
    // short of it; lineChart scales by its points alone.
    for (const Band& b : bands)
        maxValue = std::max(maxValue, b.to);
    const double step = niceStep(maxValue * 1.05, 8);
    const double top = std::max(step, std::ceil(maxValue * 1.05 / step) * step);
    const auto x = [&](double v) { return left + (right - left) * v / top; };
    // Bands go in first so that the grid, boxes and dots are painted over them.
    for (const Band& b : bands) {
        p.rect(x(b.from), topY, x(std::min(b.to, top)) - x(b.from), bottomY - topY, "#7bc67b", "none", 0.18);
        p.text((x(b.from) + x(std::min(b.to, top))) / 2, topY - 6, b.label, "middle", 11);
    }
    for (double v = 0; v <= top + step / 2; v += step) {
        p.line(x(v), topY, x(v), bottomY, "#e4e4e4", 1);
        p.text(x(v), bottomY + 16, tickText(v), "middle", 11);
    }
    p.line(left, topY, left, bottomY, "#444444", 1);
    p.line(left, bottomY, right, bottomY, "#444444", 1);
    p.text((left + right) / 2, bottomY + 34, xLabel, "middle", 12);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const double cy = topY + rowH * (static_cast<double>(i) + 0.5), half = rowH * 0.3;
        p.text(left - 6, cy + 4, b.label, "end", 11);
        // An empty distribution keeps its labelled row, so the other rows hold their places and
        // colours.
        if (b.values.empty()) continue;
        // The whiskers run from the smallest to the largest value with no outlier rule; the box
        // spans the quartiles and the thick line is the median.
        const double q0 = quantile(b.values, 0), q1 = quantile(b.values, 0.25), q2 = quantile(b.values, 0.5),
                     q3 = quantile(b.values, 0.75), q4 = quantile(b.values, 1);
        p.line(x(q0), cy, x(q4), cy, "#444444", 1);
        p.line(x(q0), cy - half / 2, x(q0), cy + half / 2, "#444444", 1);
        p.line(x(q4), cy - half / 2, x(q4), cy + half / 2, "#444444", 1);
        p.rect(x(q1), cy - half, x(q3) - x(q1), 2 * half, colour(i), "#333333", 0.55);
        p.line(x(q2), cy - half, x(q2), cy + half, "#111111", 2.5);
        // Every value is also drawn as a dot just under the box: 8.6 below the row's centre with
        // radius 1.6, which stays inside the row's half height of 11.
        for (double v : b.values)
            p.circle(x(v), cy + half + 2, 1.6, colour(i));
    }
    return p.done();
}

std::string lineChart(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                      const std::vector<Line>& lines, const std::vector<Band>& bands) {
    const double left = 70, right = 700, topY = 50, bottomY = 330;
    // The page grows by 18 for each line, to hold its legend row under the axis label.
    Page p(bottomY + 50 + 18 * static_cast<double>(lines.size()), title);
    double maxX = 1, maxY = 1;
    for (const Line& l : lines)
        for (const auto& [x, y] : l.points) {
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    const YAxis a = drawYAxis(p, maxY, left, right, topY, bottomY, yLabel);
    drawBands(p, a, bands, left, right);
    // Unlike the y axis there is no headroom: a largest x of 60 gives a step of 10 and an axis
    // ending exactly at 60.
    const double xStep = niceStep(maxX, 8);
    const double xTop = std::max(xStep, std::ceil(maxX / xStep) * xStep);
    const auto x = [&](double v) { return left + (right - left) * v / xTop; };
    for (double v = 0; v <= xTop + xStep / 2; v += xStep) {
        p.line(x(v), bottomY, x(v), bottomY + 4, "#444444", 1);
        p.text(x(v), bottomY + 17, tickText(v), "middle", 11);
    }
    p.text((left + right) / 2, bottomY + 34, xLabel, "middle", 12);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // Points are joined in the order given, so the caller must supply them sorted by x for a
        // left-to-right curve. A line without points draws no path but keeps its legend row.
        std::string path;
        for (const auto& [px, py] : l.points)
            path += (path.empty() ? "M" : " L") + num(x(px)) + " " + num(a.y(py));
        if (!path.empty())
            p.body +=
                "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour(i) + "\" stroke-width=\"2\"/>\n";
        const double ly = bottomY + 52 + 18 * static_cast<double>(i);
        p.line(left, ly - 4, left + 24, ly - 4, colour(i), 3);
        p.text(left + 30, ly, l.label, "start", 12);
    }
    return p.done();
}

std::string barChart(const std::string& title, const std::string& xLabel, const Bars& bars) {
    const double left = 190, right = 690, topY = 50;
    const double barH = 12, gap = 8;
    // A row holds one bar per series plus the gap: two series make 2 * 12 + 8 = 32. Counting at
    // least one series keeps the rows from collapsing when there are none.
    const double rowH = barH * static_cast<double>(std::max<std::size_t>(1, bars.series.size())) + gap;
    const double bottomY = topY + rowH * static_cast<double>(bars.categories.size());
    Page p(bottomY + 50 + 18 * static_cast<double>(bars.series.size()), title);
    double maxValue = 0;
    for (const auto& s : bars.values)
        for (double v : s)
            maxValue = std::max(maxValue, v);
    const double step = niceStep(maxValue * 1.05, 5);
    const double top = std::max(step, std::ceil(maxValue * 1.05 / step) * step);
    const auto x = [&](double v) { return left + (right - left) * v / top; };
    for (double v = 0; v <= top + step / 2; v += step) {
        p.line(x(v), topY, x(v), bottomY, "#e4e4e4", 1);
        p.text(x(v), bottomY + 16, tickText(v), "middle", 11);
    }
    p.line(left, topY, left, bottomY, "#444444", 1);
    p.text((left + right) / 2, bottomY + 34, xLabel, "middle", 12);
    for (std::size_t c = 0; c < bars.categories.size(); ++c) {
        // Half the gap goes above the bars and half below, which centres the group in its row.
        const double rowTop = topY + rowH * static_cast<double>(c) + gap / 2;
        p.text(left - 6, rowTop + rowH / 2, bars.categories[c], "end", 11);
        for (std::size_t s = 0; s < bars.series.size(); ++s) {
            // `values` is indexed by series, then category, and needs an entry for every series; a
            // series with too few categories counts as 0 for the rest.
            const double v = c < bars.values[s].size() ? bars.values[s][c] : 0;
            // Drawing one unit less than barH leaves a thin space between neighbouring bars.
            p.rect(left, rowTop + barH * static_cast<double>(s), x(v) - left, barH - 1, colour(s));
        }
    }
    for (std::size_t s = 0; s < bars.series.size(); ++s) {
        const double ly = bottomY + 52 + 18 * static_cast<double>(s);
        p.rect(left, ly - 10, 24, 10, colour(s));
        p.text(left + 30, ly, bars.series[s], "start", 12);
    }
    return p.done();
}

} // namespace pellora::svg
