#include "bot/Report.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/Codec.h"

namespace torqly {
namespace {

using Json = nlohmann::ordered_json;

double Round3(double v) {
    return std::round(v * 1000) / 1000;
}

// Linear between the two nearest ranks of sorted values.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    double pos = q * static_cast<double>(sorted.size() - 1);
    auto lo = static_cast<std::size_t>(std::floor(pos));
    std::size_t hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - static_cast<double>(lo));
}

Json Distribution(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    Json d;
    d["min"] = values.empty() ? 0 : Round3(values.front());
    d["p10"] = Round3(Quantile(values, 0.1));
    d["median"] = Round3(Quantile(values, 0.5));
    d["mean"] = values.empty() ? 0 : Round3(sum / static_cast<double>(values.size()));
    d["p90"] = Round3(Quantile(values, 0.9));
    d["max"] = values.empty() ? 0 : Round3(values.back());
    return d;
}

template <class Map>
Json Pairs(const Map& counts) {
    Json a = Json::array();
    for (const auto& [k, v] : counts)
        a.push_back({k, v});
    return a;
}

Json BotReport(const std::vector<nlohmann::json>& lines) {
    std::vector<double> score, seconds, taps, floors, boxes, relives, colors;
    std::map<std::string, int> results;
    std::map<long long, int> deathsByBoxes, deathsByFloor, colorCounts;
    std::vector<long long> boxesDone;
    for (const nlohmann::json& l : lines) {
        score.push_back(l.value("score", 0.0));
        seconds.push_back(l.value("seconds", 0.0));
        taps.push_back(l.value("taps", 0.0));
        relives.push_back(l.value("relives", 0.0));
        std::size_t dealt = l.contains("floors") ? l["floors"].size() : 0;
        std::size_t onBoard = l.contains("onBoard") ? l["onBoard"].size() : 0;
        floors.push_back(static_cast<double>(dealt >= onBoard ? dealt - onBoard : 0));
        long long done = l.value("boxesDone", 0LL);
        boxes.push_back(static_cast<double>(done));
        boxesDone.push_back(done);
        std::set<long long> distinct;
        if (l.contains("boxes"))
            for (const auto& c : l["boxes"])
                distinct.insert(c.get<long long>());
        colors.push_back(static_cast<double>(distinct.size()));
        ++colorCounts[static_cast<long long>(distinct.size())];
        std::string result = l.value("result", "");
        ++results[result];
        if (result == "over") {
            ++deathsByBoxes[done];
            std::set<long long> ids;
            if (l.contains("onBoard"))
                for (const auto& id : l["onBoard"])
                    ids.insert(id.get<long long>());
            for (long long id : ids)
                ++deathsByFloor[id];
        }
    }
    Json r;
    r["games"] = lines.size();
    r["score"] = Distribution(score);
    r["seconds"] = Distribution(seconds);
    r["taps"] = Distribution(taps);
    r["floorsCleared"] = Distribution(floors);
    r["boxesDone"] = Distribution(boxes);
    r["relives"] = Distribution(relives);
    r["colors"] = Distribution(colors);
    r["results"] = results;
    r["deathsByBoxes"] = Pairs(deathsByBoxes);
    // Share of games still running after each number of boxes done (a game done with b boxes
    // survived every count up to b).
    std::sort(boxesDone.begin(), boxesDone.end());
    Json survival = Json::array();
    std::set<long long> steps{0};
    for (long long b : boxesDone)
        steps.insert(b + 1);
    for (long long b : steps) {
        auto alive = boxesDone.end() - std::lower_bound(boxesDone.begin(), boxesDone.end(), b);
        survival.push_back({b, Round3(lines.empty() ? 0 : static_cast<double>(alive) / lines.size())});
    }
    r["survival"] = survival;
    r["deathsByFloor"] = Pairs(deathsByFloor);
    r["colorCounts"] = Pairs(colorCounts);
    return r;
}

// --- plots ---

struct Series {
    std::string name;
    std::vector<std::pair<double, double>> points;
};

const double kColors[][3] = {{0.12, 0.47, 0.71}, {1.0, 0.5, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16}};

double NiceStep(double range) {
    if (range <= 0) return 1;
    double raw = range / 5;
    double mag = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * mag) return m * mag;
    return 10 * mag;
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG of the series as bars of `barWidth` (x units; 0: lines) over shared axes.
std::vector<std::uint8_t> Plot(const std::string& title, const std::string& xLabel, const std::string& yLabel,
                               const std::vector<Series>& series, double barWidth) {
    const int W = 760, H = 380;
    const double L = 70, R = 20, T = 40, B = 55;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double x0 = 1e300, x1 = -1e300, y1 = 0;
    for (const Series& s : series)
        for (auto [x, y] : s.points) {
            x0 = std::min(x0, x - barWidth / 2);
            x1 = std::max(x1, x + barWidth / 2);
            y1 = std::max(y1, y);
        }
    if (x0 > x1) x0 = 0, x1 = 1;
    if (x1 == x0) x1 = x0 + 1;
    double yStep = NiceStep(y1 > 0 ? y1 : 1);
    y1 = std::ceil((y1 > 0 ? y1 : 1) / yStep) * yStep;
    auto px = [&](double x) { return L + (x - x0) / (x1 - x0) * (W - L - R); };
    auto py = [&](double y) { return H - B - y / y1 * (H - T - B); };
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // Grid and tick labels.
    cairo_set_font_size(cr, 11);
    cairo_set_line_width(cr, 1);
    char text[64];
    for (double y = 0; y <= y1 + yStep / 2; y += yStep) {
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, L, py(y));
        cairo_line_to(cr, W - R, py(y));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        std::snprintf(text, sizeof text, "%g", y);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        cairo_move_to(cr, L - 6 - e.width, py(y) + 4);
        cairo_show_text(cr, text);
    }
    double xStep = NiceStep(x1 - x0);
    for (double x = std::ceil(x0 / xStep) * xStep; x <= x1; x += xStep) {
        std::snprintf(text, sizeof text, "%g", x);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        cairo_move_to(cr, px(x) - e.width / 2, H - B + 16);
        cairo_show_text(cr, text);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, L, T);
    cairo_line_to(cr, L, H - B);
    cairo_line_to(cr, W - R, H - B);
    cairo_stroke(cr);
    // Data.
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double* c = kColors[i % 4];
        if (barWidth > 0) {
            double w = barWidth / static_cast<double>(series.size());
            cairo_set_source_rgba(cr, c[0], c[1], c[2], 0.85);
            for (auto [x, y] : series[i].points) {
                double left = x - barWidth / 2 + w * static_cast<double>(i);
                cairo_rectangle(cr, px(left), py(y), std::max(1.0, px(left + w) - px(left)), py(0) - py(y));
            }
            cairo_fill(cr);
        } else {
            cairo_set_source_rgb(cr, c[0], c[1], c[2]);
            cairo_set_line_width(cr, 2);
            bool first = true;
            for (auto [x, y] : series[i].points) {
                if (first)
                    cairo_move_to(cr, px(x), py(y));
                else
                    cairo_line_to(cr, px(x), py(y));
                first = false;
            }
            cairo_stroke(cr);
        }
        // Legend.
        cairo_rectangle(cr, W - R - 130, T + 4 + 16 * static_cast<double>(i), 12, 10);
        cairo_set_source_rgb(cr, c[0], c[1], c[2]);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, W - R - 112, T + 13 + 16 * static_cast<double>(i));
        cairo_show_text(cr, series[i].name.c_str());
    }
    cairo_set_font_size(cr, 14);
    cairo_move_to(cr, L, 24);
    cairo_show_text(cr, title.c_str());
    cairo_set_font_size(cr, 12);
    cairo_text_extents_t e;
    cairo_text_extents(cr, xLabel.c_str(), &e);
    cairo_move_to(cr, L + (W - L - R - e.width) / 2, H - 14);
    cairo_show_text(cr, xLabel.c_str());
    cairo_save(cr);
    cairo_move_to(cr, 16, T + (H - T - B) / 2 + 40);
    cairo_rotate(cr, -M_PI / 2);
    cairo_show_text(cr, yLabel.c_str());
    cairo_restore(cr);
    std::vector<std::uint8_t> png;
    cairo_surface_flush(surface);
    cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return png;
}

// Histogram series of one value over all bots with shared bins.
std::vector<Series> Histograms(const std::map<std::string, std::vector<double>>& values, double& binWidth) {
    double lo = 1e300, hi = -1e300;
    for (const auto& [name, v] : values)
        for (double x : v) {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    std::vector<Series> out;
    if (lo > hi) return out;
    const int bins = 30;
    binWidth = hi > lo ? (hi - lo) / bins : 1;
    for (const auto& [name, v] : values) {
        std::vector<double> counts(bins, 0);
        for (double x : v)
            counts[std::min<std::size_t>(bins - 1, static_cast<std::size_t>((x - lo) / binWidth))] += 1;
        Series s{name, {}};
        for (int b = 0; b < bins; ++b)
            s.points.emplace_back(lo + (b + 0.5) * binWidth, counts[static_cast<std::size_t>(b)]);
        out.push_back(std::move(s));
    }
    return out;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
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

std::string Img(const std::vector<std::uint8_t>& png, const std::string& alt) {
    return "<p><img alt=\"" + Escape(alt) + "\" src=\"data:image/png;base64," + platform::Base64Encode(png) +
           "\"></p>\n";
}

}  // namespace

nlohmann::ordered_json BuildReport(const ReportInput& input) {
    Json report;
    report["settings"] = input.settings;
    Json bots = Json::object();
    for (const auto& name : input.settings.value("bots", std::vector<std::string>{})) {
        auto it = input.games.find(name);
        bots[name] = BotReport(it == input.games.end() ? std::vector<nlohmann::json>{} : it->second);
    }
    report["bots"] = bots;
    return report;
}

std::string ReportHtml(const nlohmann::ordered_json& report, const ReportInput& input) {
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Torqly balancing report</title>\n"
        "<style>body{font-family:sans-serif;margin:2em;max-width:60em}table{border-collapse:collapse}"
        "td,th{border:1px solid #ccc;padding:2px "
        "8px;text-align:right}th:first-child,td:first-child{text-align:left}"
        "</style></head><body>\n<h1>Balancing report</h1>\n";
    const Json& settings = report["settings"];
    html += "<p>" + Escape(settings.dump()) + "</p>\n";
    if (report.contains("run")) html += "<p>run: " + Escape(report["run"].dump()) + "</p>\n";
    const Json& bots = report["bots"];
    // Distributions, one table per value, a column per bot.
    const char* rows[] = {"score", "seconds", "taps", "floorsCleared", "boxesDone", "relives", "colors"};
    html += "<h2>Distributions</h2>\n<table><tr><th>value</th><th>bot</th>";
    for (const char* q : {"min", "p10", "median", "mean", "p90", "max"})
        html += std::string("<th>") + q + "</th>";
    html += "</tr>\n";
    for (const char* row : rows)
        for (auto it = bots.begin(); it != bots.end(); ++it) {
            html += std::string("<tr><td>") + row + "</td><td>" + Escape(it.key()) + "</td>";
            for (const char* q : {"min", "p10", "median", "mean", "p90", "max"})
                html += "<td>" + (*it)[row][q].dump() + "</td>";
            html += "</tr>\n";
        }
    html += "</table>\n<h2>Results</h2>\n<table><tr><th>bot</th><th>games</th><th>results</th></tr>\n";
    for (auto it = bots.begin(); it != bots.end(); ++it)
        html += "<tr><td>" + Escape(it.key()) + "</td><td>" + (*it)["games"].dump() + "</td><td>" +
                Escape((*it)["results"].dump()) + "</td></tr>\n";
    html += "</table>\n";

    // Plots from the per-bot figures.
    std::vector<Series> survival, floors;
    for (auto it = bots.begin(); it != bots.end(); ++it) {
        Series s{it.key(), {}}, f{it.key(), {}};
        // A step: the share holds until the next count where games ended.
        for (const auto& p : (*it)["survival"]) {
            if (!s.points.empty()) s.points.emplace_back(p[0].get<double>(), s.points.back().second);
            s.points.emplace_back(p[0].get<double>(), p[1].get<double>() * 100);
        }
        double games = std::max(1.0, (*it)["games"].get<double>());
        for (const auto& p : (*it)["deathsByFloor"])
            f.points.emplace_back(p[0].get<double>(), p[1].get<double>() / games * 100);
        survival.push_back(std::move(s));
        floors.push_back(std::move(f));
    }
    html += "<h2>Survival</h2>\n" + Img(Plot("Games still running after each number of boxes done",
                                             "boxes done", "% of games", survival, 0),
                                        "survival curve");
    html += "<h2>Deaths per floor</h2>\n" +
            Img(Plot("Floors on the board when a game ended", "floor id", "% of games", floors, 0.9),
                "deaths per floor id");
    {
        for (const char* key : {"score", "seconds"}) {
            std::map<std::string, std::vector<double>> values;
            for (const auto& [name, lines] : input.games)
                for (const nlohmann::json& l : lines)
                    values[name].push_back(l.value(key, 0.0));
            double width = 1;
            std::vector<Series> series = Histograms(values, width);
            bool score = std::string(key) == "score";
            html += std::string("<h2>") + (score ? "Score" : "Game length") + "</h2>\n" +
                    Img(Plot(score ? "Score histogram" : "Game length",
                             score ? "score" : "seconds of game time", "games", series, width),
                        key);
        }
    }
    html += "</body></html>\n";
    // cairo and fontconfig keep their font caches for the whole process; a report draws its plots
    // once, so they are let go here.
    cairo_debug_reset_static_data();
    FcFini();
    return html;
}

}  // namespace torqly
