/*
 * Serves the site's style sheet, the dashboard's script and the Chart.js library from memory. The
 * first two are string literals in the program; the library is read from disk by LoadChartLibrary,
 * which has to succeed before Register for its route to exist. After that the handlers share the
 * loaded text in m_chart and read no files. The style sheet and script depend on class names,
 * element ids and data written by the pages, so a name changed in one place must be changed in the
 * other.
 */
#include "service/web/SiteAssets.h"

#include <httplib.h>

#include "service/ServiceFiles.h"

namespace Quillfen::Service {
namespace {

// Copies body into the response, so the caller's string stays untouched and can serve many
// requests.
void SendAsset(httplib::Response& res, const std::string& body, const char* type) {
    res.status = 200;
    // Browsers may reuse their copy for an hour, so for that long after an update a page can meet
    // an older style sheet or script. Unlike the avatars, these are not marked immutable, because
    // their content can change under the same address.
    res.set_header("Cache-Control", "public, max-age=3600");
    res.set_content(body, type);
}

}  // namespace

// Fills m_chart and returns whether it holds the library; error is written just on failure. A
// given file is the sole candidate: if it cannot be read, the call fails instead of falling back
// to the known paths, so a mistyped setting is noticed. An empty file name means searching those
// paths.
bool SiteAssets::LoadChartLibrary(const std::string& file, std::string& error) {
    if (!file.empty()) {
        m_chart = ServiceFiles::ReadText(file);
        if (!m_chart) error = "cannot read Chart.js from " + file;
        return m_chart.has_value();
    }
    // The first readable path wins, so the order of ChartLibraryPaths is the order of preference.
    // Being readable is the whole test; the content is not looked at.
    for (const char* path : ChartLibraryPaths) {
        m_chart = ServiceFiles::ReadText(path);
        if (m_chart) return true;
    }
    // The message names just the first path, so the list needs at least one entry.
    error = std::string("the dashboard draws its plots with Chart.js, which is not installed (looked for ") +
            ChartLibraryPaths[0] + "; install the package libjs-chart.js, e.g. with scripts/install-deps)";
    return false;
}

// Call this after LoadChartLibrary. The chart handler keeps a pointer into m_chart, so this object
// must not be destroyed or moved, nor the library loaded again, while the server can still answer
// requests.
void SiteAssets::Register(httplib::Server& server) const {
    // Static, so the strings are built once and live until the program ends; that is why the
    // handlers below can use them without a capture.
    static const std::string css = StyleSheet();
    static const std::string script = DashboardScript();
    server.Get("/static/site.css",
               [](const httplib::Request&, httplib::Response& res) { SendAsset(res, css, "text/css; charset=utf-8"); });
    server.Get("/static/dashboard.js", [](const httplib::Request&, httplib::Response& res) {
        SendAsset(res, script, "text/javascript; charset=utf-8");
    });
    // Without the library no route is added for it. The dashboard script then finds no Chart and
    // ends without drawing.
    if (m_chart) {
        // A pointer is captured rather than the string, so the handler does not hold a second copy
        // of the library.
        const std::string* chart = &*m_chart;
        server.Get("/static/chart.js", [chart](const httplib::Request&, httplib::Response& res) {
            SendAsset(res, *chart, "text/javascript; charset=utf-8");
        });
    }
}

// The rules serve the public pages and the dashboard alike. The "own" mark colours a row's cells
// while "top1" to "top3" colour just the rank's text, so a row can carry both. The .avatar box is
// 36 pixels, the default size in AvatarImage, and .avatar.big is the 88 used on a player's page. A
// body of class "wide", set through HtmlPage::SetWide, gets 1280 pixels instead of 960.
const char* SiteAssets::StyleSheet() {
    // The max-width block must stay last: its selectors are as specific as those above, so order
    // decides which wins. It hides .hide-narrow, the leaderboard's date column. .avatar.big needs
    // its own narrow size there, since two classes outweigh the plain .avatar rule. .plot needs
    // its relative position and fixed height because the script turns off Chart.js's aspect ratio,
    // and a plot then takes its height from that box. The literal ends at the first )css followed
    // by a quote, so the text must not contain that.
    return R"css(:root {
  --ink: #1d1b2e; --muted: #6b6880; --line: #e6e3f0; --paper: #f6f5fb; --card: #ffffff;
  --accent: #6c3ce9; --accent-2: #ff4f8b; --own: #fff4c7; --good: #14a37f; --bad: #d9434f;
  font-family: "DejaVu Sans", system-ui, -apple-system, "Segoe UI", Roboto, sans-serif;
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; background: var(--paper); color: var(--ink); font-size: 16px; line-height: 1.45; }
a { color: var(--accent); text-decoration: none; }
a:hover { text-decoration: underline; }
.bar { background: linear-gradient(100deg, #2b1a6b, #6c3ce9 60%, #ff4f8b); color: #fff; }
.bar-inner { max-width: 960px; margin: 0 auto; padding: 12px 16px; display: flex; align-items: center;
  justify-content: space-between; gap: 12px; flex-wrap: wrap; }
.brand { color: #fff; font-weight: 700; font-size: 1.3rem; letter-spacing: .02em; display: flex; align-items: center; gap: 10px; }
.brand:hover { text-decoration: none; }
.logo { width: 26px; height: 26px; border-radius: 7px; background: #fff;
  box-shadow: inset 0 0 0 6px #ffd54f, inset 0 0 0 13px #ff4f8b; }
nav { display: flex; align-items: center; gap: 10px; flex-wrap: wrap; font-size: .95rem; }
nav a, nav .who { color: #fff; }
nav .who b { font-weight: 700; }
nav form { margin: 0; }
button, .button { font: inherit; border: 0; border-radius: 999px; padding: 8px 18px; cursor: pointer;
  background: var(--accent); color: #fff; font-weight: 600; display: inline-block; }
nav button, nav .button { background: rgba(255,255,255,.18); padding: 6px 14px; }
nav button:hover, nav .button:hover { background: rgba(255,255,255,.3); text-decoration: none; }
main { max-width: 960px; margin: 0 auto; padding: 20px 16px 32px; }
.wide main, .wide .bar-inner { max-width: 1280px; }
h1 { font-size: 1.7rem; margin: 4px 0 6px; line-height: 1.2; overflow-wrap: anywhere; }
h2 { font-size: 1.2rem; margin: 0 0 12px; }
.sub { color: var(--muted); margin: 0 0 18px; overflow-wrap: anywhere; }
.card { background: var(--card); border-radius: 14px; box-shadow: 0 1px 3px rgba(29,27,46,.08), 0 6px 24px rgba(29,27,46,.05);
  padding: 18px; margin-bottom: 18px; }
.notice { max-width: 520px; margin: 40px auto; text-align: center; }
table { width: 100%; border-collapse: collapse; }
th, td { text-align: left; padding: 10px 8px; border-bottom: 1px solid var(--line); vertical-align: middle; }
th { font-size: .8rem; text-transform: uppercase; letter-spacing: .06em; color: var(--muted); font-weight: 600; }
tr:last-child td { border-bottom: 0; }
td.num, th.num { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.rank { width: 3.5em; font-weight: 700; color: var(--muted); font-variant-numeric: tabular-nums; }
tr.top1 td.rank { color: #d79b00; } tr.top2 td.rank { color: #8a8fa3; } tr.top3 td.rank { color: #b0643a; }
tr.own td { background: var(--own); }
tr.own td:first-child { box-shadow: inset 4px 0 0 var(--accent-2); }
.you { display: inline-block; margin-left: 6px; padding: 1px 8px; border-radius: 999px; background: var(--accent-2);
  color: #fff; font-size: .75rem; font-weight: 700; vertical-align: middle; }
.player { display: flex; align-items: center; gap: 10px; min-width: 0; }
.player span { overflow-wrap: anywhere; }
.avatar { width: 36px; height: 36px; border-radius: 10px; flex: none; background: #eee; }
.avatar.big { width: 88px; height: 88px; border-radius: 20px; }
.songs { list-style: none; padding: 0; margin: 0; display: grid; grid-template-columns: repeat(auto-fill, minmax(260px, 1fr)); gap: 14px; }
.song { display: block; color: var(--ink); height: 100%; margin-bottom: 0; }
.song:hover { text-decoration: none; box-shadow: 0 2px 6px rgba(108,60,233,.25), 0 10px 30px rgba(108,60,233,.12); }
.song h2 { margin: 0 0 2px; font-size: 1.1rem; overflow-wrap: anywhere; }
.song .author { color: var(--muted); font-size: .9rem; margin: 0 0 12px; overflow-wrap: anywhere; }
.song dl { display: grid; grid-template-columns: auto 1fr; gap: 2px 12px; margin: 0; font-size: .92rem; }
.song dt { color: var(--muted); } .song dd { margin: 0; font-weight: 600; overflow-wrap: anywhere; }
.pager { display: flex; align-items: center; justify-content: space-between; gap: 10px; margin-top: 14px; flex-wrap: wrap; }
.pager .pages { color: var(--muted); }
.pager a, .pager span.off { padding: 8px 16px; border-radius: 999px; background: var(--paper); font-weight: 600; }
.pager span.off { color: #b9b6c8; }
.place { background: var(--own); border-radius: 10px; padding: 10px 14px; margin-bottom: 14px; }
.profile { display: flex; gap: 18px; align-items: center; }
form.stack { display: grid; gap: 12px; max-width: 360px; margin: 0 auto; text-align: left; }
label { font-weight: 600; font-size: .9rem; display: grid; gap: 4px; }
input[type=text], input[type=password] { font: inherit; padding: 10px 12px; border-radius: 10px; border: 1px solid #cfcbe0; width: 100%; }
.error { color: var(--bad); font-weight: 600; }
.empty { color: var(--muted); text-align: center; padding: 24px 8px; }
.figures { display: grid; grid-template-columns: repeat(auto-fill, minmax(180px, 1fr)); gap: 14px; margin-bottom: 18px; }
.figure { margin: 0; }
.figure .value { font-size: 1.8rem; font-weight: 700; }
.figure .label { color: var(--muted); font-size: .9rem; }
.grid2 { display: grid; grid-template-columns: repeat(auto-fit, minmax(420px, 1fr)); gap: 18px; }
.grid2 > .card { margin-bottom: 0; min-width: 0; }
.spaced { margin-top: 18px; }
.plot { position: relative; height: 260px; }
.plot.small { height: 160px; }
.fails { display: grid; grid-template-columns: repeat(auto-fill, minmax(280px, 1fr)); gap: 14px; }
.fails h3 { font-size: .95rem; margin: 0 0 6px; overflow-wrap: anywhere; }
.scroll { overflow-x: auto; }
code { font-family: "DejaVu Sans Mono", ui-monospace, monospace; font-size: .85rem; overflow-wrap: anywhere; }
.version { font-family: "DejaVu Sans Mono", ui-monospace, monospace; background: var(--paper); padding: 2px 8px; border-radius: 6px; }
footer { text-align: center; color: var(--muted); font-size: .85rem; padding: 10px 16px 28px; }
@media (max-width: 600px) {
  body { font-size: 15px; }
  main { padding: 14px 10px 24px; }
  .card { padding: 12px; border-radius: 12px; }
  th, td { padding: 8px 5px; }
  .hide-narrow { display: none; }
  .avatar { width: 30px; height: 30px; border-radius: 8px; }
  .grid2 { grid-template-columns: 1fr; }
  .figures { grid-template-columns: 1fr 1fr; gap: 10px; }
  .figure .value { font-size: 1.4rem; }
  h1 { font-size: 1.4rem; }
  .profile { gap: 12px; }
  .avatar.big { width: 64px; height: 64px; }
}
)css";
}

// Draws the dashboard from JSON held in the data-summary attribute of the element dashboard-data.
// It ends at once when that element or Chart is missing, so chart.js must be added to the page
// before this script. draw skips a canvas the page does not have, but its data is worked out
// first: eventsPerDay, songs, sessionLengths and locations must be present, even if empty, or the
// script stops there and later plots stay blank. Labels and values both come from keys(), so they
// stay in step.
const char* SiteAssets::DashboardScript() {
    // songs is sorted on a copy made by slice, because the plot-fail-N canvases are numbered by
    // the original order of data.songs; sorting in place would put failures under the wrong song.
    // The song plot shows the 20 most started. completionRate is a fraction, so 0.873 is drawn as
    // 87 on its own right-hand axis from 0 to 100, apart from the counts. failsByProgress is
    // matched to the ten buckets by position. The painted plugin steps through every fourth byte
    // from index 3, the alpha of each RGBA pixel, and counts those not fully transparent.
    return R"js((function () {
  'use strict';
  var holder = document.getElementById('dashboard-data');
  if (!holder || typeof Chart === 'undefined') return;
  var data = JSON.parse(holder.getAttribute('data-summary'));
  var colours = ['#6c3ce9', '#ff4f8b', '#14a37f', '#ffb020', '#2d9cdb', '#9b51e0', '#eb5757', '#27ae60', '#f2994a', '#56ccf2'];
  Chart.defaults.animation = false;
  Chart.defaults.maintainAspectRatio = false;
  Chart.defaults.font.family = '"DejaVu Sans", system-ui, sans-serif';
  Chart.defaults.color = '#6b6880';

  // Each plot notes on its canvas how many pixels it painted, so a look at the page tells a drawn
  // plot from an empty box.
  var painted = {
    id: 'painted',
    afterRender: function (chart) {
      var canvas = chart.canvas, context = canvas.getContext('2d');
      var pixels = context.getImageData(0, 0, canvas.width, canvas.height).data, count = 0;
      for (var i = 3; i < pixels.length; i += 4) if (pixels[i] !== 0) count++;
      canvas.setAttribute('data-painted', String(count));
    }
  };
  function draw(id, config) {
    var canvas = document.getElementById(id);
    if (!canvas) return;
    config.plugins = [painted];
    new Chart(canvas, config);
  }
  function keys(o) { return Object.keys(o); }
  function values(o) { return keys(o).map(function (k) { return o[k]; }); }

  draw('plot-days', {
    type: 'bar',
    data: { labels: keys(data.eventsPerDay), datasets: [{ label: 'Events', data: values(data.eventsPerDay), backgroundColor: colours[0], borderRadius: 4 }] },
    options: { plugins: { legend: { display: false } }, scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } }
  });
  var songs = data.songs.slice().sort(function (a, b) { return b.started - a.started; }).slice(0, 20);
  draw('plot-songs', {
    type: 'bar',
    data: {
      labels: songs.map(function (s) { return s.song; }),
      datasets: [
        { label: 'Started', data: songs.map(function (s) { return s.started; }), backgroundColor: colours[0], borderRadius: 4, yAxisID: 'y' },
        { label: 'Completed', data: songs.map(function (s) { return s.completed; }), backgroundColor: colours[2], borderRadius: 4, yAxisID: 'y' },
        { label: 'Completion rate', type: 'line', data: songs.map(function (s) { return Math.round(s.completionRate * 100); }),
          borderColor: colours[1], backgroundColor: colours[1], yAxisID: 'rate' }
      ]
    },
    options: { scales: { y: { beginAtZero: true, ticks: { precision: 0 } },
                         rate: { position: 'right', min: 0, max: 100, grid: { drawOnChartArea: false }, ticks: { callback: function (v) { return v + ' %'; } } } } }
  });
  var buckets = ['0-9', '10-19', '20-29', '30-39', '40-49', '50-59', '60-69', '70-79', '80-89', '90-100'];
  data.songs.forEach(function (s, i) {
    draw('plot-fail-' + i, {
      type: 'bar',
      data: { labels: buckets.map(function (b) { return b + ' %'; }), datasets: [{ label: 'Failures', data: s.failsByProgress, backgroundColor: colours[1], borderRadius: 3 }] },
      options: { plugins: { legend: { display: false } }, scales: { y: { beginAtZero: true, ticks: { precision: 0 } }, x: { ticks: { maxRotation: 0, autoSkip: true } } } }
    });
  });
  draw('plot-sessions', {
    type: 'bar',
    data: { labels: keys(data.sessionLengths), datasets: [{ label: 'Sessions', data: values(data.sessionLengths), backgroundColor: colours[4], borderRadius: 4 }] },
    options: { plugins: { legend: { display: false } }, scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } }
  });
  draw('plot-locations', {
    type: 'doughnut',
    data: { labels: keys(data.locations), datasets: [{ data: values(data.locations), backgroundColor: colours }] },
    options: { plugins: { legend: { position: 'right' } } }
  });
})();
)js";
}

}  // namespace Quillfen::Service
