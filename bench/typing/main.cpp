// Typing in the running application: opens a 2 KB, a 1 MB and a 10 MB
// Markdown document in the real app on an X display, types with xdotool and
// times each key from the moment the X server delivers it to the moment the
// window's pixels change. Also times the first text on the screen and the
// settled note (the last change of the window's pixels before they stay still,
// the rest of a long note having come in), a fast burst of typing, the time
// the window shows no text while a document loads, the CPU the app uses while
// idle with a blinking caret (in all, and per drawn caret frame by process and
// thread), and the CPU of the web engine's page process in the seconds after
// an edit. The same is measured on a stock web view showing each document's
// text (what the web engine alone costs), with the app's ratios to it. Starts
// itself under xvfb-run when no display is set.
//
// Each launch is traced (TESSARYN_LAUNCH_TRACE): the moments the app and its
// page mark on the way to the first text are printed on one time line from
// the launch, as medians over the runs. --launch-only measures the launch and
// nothing after it, and also a launch that restores the layout left by the
// last one (2 windows, 4 panes, 12 tabs of 2 KB notes), against the launch
// with one file.
//
// --sizes also names notes of one long block: a paragraph on one line
// (line128KB, line1MB, line4MB), a paragraph of many lines (lines128KB …) or a
// fenced code block (code128KB …), whose keys go into the start of the block;
// and "photo", a note with a 640 KB picture embedded as a data address, whose
// first text is the time to text on screen.
//
//   typing [--runs N] [--keys N] [--sizes 2KB,1MB,10MB,30MB,line1MB,photo] [--app PATH] [--reference PATH|none] [--launch-only]

#include "AppProcess.h"
#include "KeyClock.h"
#include "ScreenWatcher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <sys/wait.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto windowTimeout = 60s;
constexpr auto keyTimeout = 3s;
constexpr auto idleSpan = 10s;
constexpr auto settleTime = 5s;
// The app's one-off work after a launch (its spare editor page loading in the
// background, that page's parser workers starting and, unused, stopping, and
// the page engine's collection of the garbage a long document's loading left,
// which comes some 10 s after the loading ends) is over this long after the
// launch; idle is measured after it.
constexpr auto startupWorkSpan = 40s;
constexpr auto afterEditSpan = 5s;
// A note has settled once its window has not changed for this long (beyond a
// blinking caret): longer than the page waits between appending the parts of
// a long note it has read.
constexpr auto settledQuiet = 3s;
constexpr auto settleTimeout = 180s;
const std::string bareWebView = "bare_webview";
const std::string restored = "restored";
constexpr int restoredNotes = 12;
constexpr auto restoredSessionTimeout = 300s;
const std::string burstText = "the quick brown fox jumps over the lazy dog, twice."; // 51 characters
constexpr int burstKeyDelayMs = 10;

struct Options {
    int runs = 3;
    int keys = 20;
    std::string app = TESSARYN_APP_PATH;
    std::string reference = TESSARYN_BARE_WEBVIEW_PATH;
    std::string sizes = "2KB,1MB,10MB";
    bool launchOnly = false;
};

struct RunResult {
    std::vector<double> keyMs;
    double burstFirstMs = -1;
    double burstLastAfterLastKeyMs = -1;
    int burstPaints = 0;
    double blankMs = -1;
    double firstTextMs = -1;
    double settledMs = -1;
    double idleCpuPercent = -1;
    // While idle, the caret's blinking is all that is drawn: the CPU time of
    // each drawn frame, in all and by thread (see AppProcess::threadCpu).
    double idleFramesPerSecond = -1;
    double idleCpuMsPerFrame = -1;
    std::map<std::string, double> idleThreadMsPerFrame;
    double rendererAfterEditPercent = -1;
    std::string windowSize; // WIDTHxHEIGHT
    // The launch's traced moments, in ms from the launch: the first of each name.
    std::map<std::string, double> launchMarks;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * p))];
}

void print(const std::string &name, double value, const char *unit)
{
    std::printf("%s: %.2f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0; // a window that went away is noticed by the caller
}

// Text on the page: dark pixels in the middle of the window, below the menu bar.
bool showsText(const Frame &frame)
{
    long dark = 0;
    for (int y = 40; y < frame.height - 20; y += 2) {
        for (int x = frame.width / 10; x < frame.width * 8 / 10; x += 2) {
            const uint32_t p = frame.at(x, y);
            const int luma = int((p >> 16) & 0xff) * 3 + int((p >> 8) & 0xff) * 6 + int(p & 0xff);
            if (luma < 128 * 10)
                ++dark;
        }
    }
    return dark > 100;
}

bool painted(const Frame &frame)
{
    return std::any_of(frame.pixels.begin(), frame.pixels.end(), [](uint32_t p) { return (p & 0xffffff) != 0; });
}

void xdotool(const std::vector<std::string> &args)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (runProgram(argv) != 0)
        throw std::runtime_error("xdotool failed");
}

// Waits for the first change beyond the caret after `since` (a baseline frame),
// feeding the key clock meanwhile. Returns when the window changed.
std::optional<Clock::time_point> waitForChange(ScreenWatcher &screen, KeyClock &keys, const Frame &since,
                                               Clock::duration timeout)
{
    const Clock::time_point end = Clock::now() + timeout;
    while (Clock::now() < end) {
        pollfd fds[2] = {{screen.fd(), POLLIN, 0}, {keys.fd(), POLLIN, 0}};
        poll(fds, 2, 5);
        keys.process();
        if (!screen.takeDamage())
            continue;
        const Clock::time_point at = Clock::now();
        if (!keys.presses().empty() && difference(since, screen.grab()).beyondCaret())
            return at;
    }
    return std::nullopt;
}

void measureKeys(ScreenWatcher &screen, KeyClock &keys, int count, RunResult &result)
{
    for (int i = 0; i < count; ++i) {
        screen.waitForQuiet(120ms, 2s);
        const Frame base = screen.grab();
        keys.process();
        keys.clear();
        const std::string key(1, char('a' + i % 26));
        const pid_t typing = startProgram({"xdotool", "key", "--delay", "0", key});
        const std::optional<Clock::time_point> changed = waitForChange(screen, keys, base, keyTimeout);
        waitProgram(typing);
        if (changed && !keys.presses().empty())
            result.keyMs.push_back(ms(*changed - keys.presses().front()));
        else
            std::fprintf(stderr, "typing: key %s never showed on screen\n", key.c_str());
    }
}

void measureBurst(ScreenWatcher &screen, KeyClock &keys, RunResult &result)
{
    screen.waitForQuiet(200ms, 3s);
    Frame previous = screen.grab();
    keys.process();
    keys.clear();
    const pid_t typing = startProgram({"xdotool", "type", "--delay", std::to_string(burstKeyDelayMs), burstText});
    const std::optional<Clock::time_point> first = waitForChange(screen, keys, previous, 10s);
    if (!first || keys.presses().empty()) {
        waitProgram(typing);
        return;
    }
    result.burstFirstMs = ms(*first - keys.presses().front());
    result.burstPaints = 1;
    previous = screen.grab();
    Clock::time_point last = *first;
    bool typed = false;
    // Follows the paints until the typing is over and the window stays still.
    while (true) {
        pollfd fds[2] = {{screen.fd(), POLLIN, 0}, {keys.fd(), POLLIN, 0}};
        poll(fds, 2, 5);
        keys.process();
        if (!typed && waitpid(typing, nullptr, WNOHANG) == typing)
            typed = true;
        if (screen.takeDamage()) {
            const Clock::time_point at = Clock::now();
            Frame frame = screen.grab();
            if (difference(previous, frame).beyondCaret()) {
                last = at;
                ++result.burstPaints;
                previous = std::move(frame);
            }
        } else if (typed && Clock::now() - last > 1500ms) {
            break;
        }
    }
    result.burstLastAfterLastKeyMs = ms(last - keys.presses().back());
}

void measureIdle(const AppProcess &app, ScreenWatcher &screen, RunResult &result)
{
    screen.waitForQuiet(1500ms, 3s);
    const double before = app.cpuSeconds();
    const std::map<pid_t, ThreadCpu> threadsBefore = app.threadCpu();
    const Clock::time_point start = Clock::now();
    int frames = 0;
    while (Clock::now() - start < idleSpan) {
        if (screen.waitForDamage(100ms))
            ++frames;
    }
    const double used = app.cpuSeconds() - before;
    const std::map<pid_t, ThreadCpu> threads = app.threadCpu();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.idleCpuPercent = 100.0 * used / seconds;
    result.idleFramesPerSecond = frames / seconds;
    if (frames == 0)
        return;
    // Threads that ended meanwhile are left out: their time is gone with them.
    double all = 0;
    for (const auto &[tid, thread] : threads) {
        const auto it = threadsBefore.find(tid);
        const double cpu = thread.seconds - (it == threadsBefore.end() ? 0 : it->second.seconds);
        all += cpu;
        result.idleThreadMsPerFrame[thread.name] += 1000.0 * cpu / frames;
    }
    result.idleCpuMsPerFrame = 1000.0 * all / frames;
}

// The web engine's page process over a few seconds after one more typed key,
// once that key is on the screen: what the engine goes on doing about an edit
// (spell checking, layout) with the page's own work done.
double rendererCpuAfterEdit(const AppProcess &app, ScreenWatcher &screen, KeyClock &keys)
{
    screen.waitForQuiet(300ms, 3s);
    const Frame base = screen.grab();
    keys.process();
    keys.clear();
    runProgram({"xdotool", "key", "--delay", "0", "x"});
    waitForChange(screen, keys, base, keyTimeout);
    const double before = app.pageProcessCpuSeconds();
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < afterEditSpan)
        screen.waitForDamage(100ms);
    const double used = app.pageProcessCpuSeconds() - before;
    return 100.0 * used / std::chrono::duration<double>(Clock::now() - start).count();
}

// The last change of the window's pixels beyond a blinking caret before they
// stay still for `settledQuiet`: the rest of a long note is in (the scroll
// bar and the word count stop changing).
Clock::time_point waitUntilSettled(ScreenWatcher &screen)
{
    Frame previous = screen.grab();
    Clock::time_point last = Clock::now();
    const Clock::time_point end = last + settleTimeout;
    while (Clock::now() < end && Clock::now() - last < settledQuiet) {
        if (!screen.waitForDamage(100ms))
            continue;
        const Clock::time_point at = Clock::now();
        Frame frame = screen.grab();
        if (difference(previous, frame).beyondCaret()) {
            last = at;
            previous = std::move(frame);
        }
    }
    return last;
}

// The first moment of each name in a launch trace, in ms from `launched`.
std::map<std::string, double> readLaunchTrace(const fs::path &file, Clock::time_point launched)
{
    std::map<std::string, double> marks;
    std::ifstream in(file);
    std::string name;
    long long ns = 0;
    while (in >> name >> ns) {
        const double at = ms(Clock::time_point(std::chrono::nanoseconds(ns)) - launched);
        marks.emplace(name, at);
    }
    return marks;
}

// A fresh home for the app: its XDG folders (the runtime one too, so the
// single-instance socket is this run's own) under `home`.
std::vector<std::string> appEnvironment(const fs::path &home)
{
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    std::vector<std::string> environment{"HOME=" + home.string(),
                                         "XDG_CONFIG_HOME=" + (home / "config").string(),
                                         "XDG_DATA_HOME=" + (home / "data").string(),
                                         "XDG_CACHE_HOME=" + (home / "cache").string(),
                                         "XDG_STATE_HOME=" + (home / "state").string(),
                                         "XDG_RUNTIME_DIR=" + (home / "runtime").string()};
    if (geteuid() == 0) // the web engine's sandbox cannot run as root
        environment.push_back("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox " + std::string(getenv("QTWEBENGINE_CHROMIUM_FLAGS") ?: ""));
    return environment;
}

// Measures one launch of `program` in a fresh home, or in a copy of
// `storedHome` when given (what an earlier session left for the launch to
// restore, in `windowCount` windows).
// The part of a frame of the whole screen that a window covers.
Frame cropped(const Frame &screen, int left, int top, int width, int height)
{
    Frame part{std::max(0, std::min(width, screen.width - left)), std::max(0, std::min(height, screen.height - top)), {}};
    part.pixels.reserve(size_t(part.width) * size_t(part.height));
    for (int y = 0; y < part.height; ++y) {
        const auto row = screen.pixels.begin() + ptrdiff_t(top + y) * screen.width + left;
        part.pixels.insert(part.pixels.end(), row, row + part.width);
    }
    return part;
}

// The window's place on the screen.
std::optional<std::pair<int, int>> placeOnScreen(Display *display, Window window)
{
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return std::make_pair(x, y);
}

RunResult measureRun(Display *display, KeyClock &keys, const std::vector<std::string> &program,
                     const fs::path &home, int keyCount, bool launchOnly, const fs::path &storedHome = {},
                     int windowCount = 1)
{
    RunResult result;
    fs::remove_all(home);
    fs::create_directories(home);
    if (!storedHome.empty())
        fs::copy(storedHome, home, fs::copy_options::recursive);
    std::vector<std::string> environment = appEnvironment(home);
    environment.push_back("TESSARYN_LAUNCH_TRACE=" + (home / "launch-trace").string());

    // The first text is looked for on the whole screen, where the window is, from the
    // moment the window is found mapped: a watch of the window itself takes a while to
    // set up once it is there.
    std::optional<ScreenWatcher> wholeScreen(std::in_place, display, DefaultRootWindow(display));
    const Clock::time_point launched = Clock::now();
    AppProcess app(program, environment);
    // The window on top once all are shown: a restored launch shows its
    // windows one over the other.
    Window window = None;
    while (window == None && Clock::now() - launched < windowTimeout && app.running()) {
        std::this_thread::sleep_for(5ms);
        const std::vector<Window> shown = app.windows(display);
        if (shown.size() >= size_t(windowCount))
            window = shown.back();
    }
    if (window == None)
        throw std::runtime_error("the app showed no window");
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    const std::optional<std::pair<int, int>> place = placeOnScreen(display, window);
    if (!place)
        throw std::runtime_error("the window has no place on the screen");

    // From the first paint of the window to the first text on it.
    std::optional<Clock::time_point> firstPaint;
    wholeScreen->takeDamage();
    while (Clock::now() - launched < windowTimeout) {
        const Clock::time_point at = Clock::now();
        const Frame frame = cropped(wholeScreen->grab(), place->first, place->second, attributes.width, attributes.height);
        if (!firstPaint && painted(frame))
            firstPaint = at;
        if (firstPaint && showsText(frame)) {
            result.blankMs = ms(at - *firstPaint);
            result.firstTextMs = ms(at - launched);
            break;
        }
        wholeScreen->waitForDamage(10ms);
    }
    if (result.firstTextMs < 0)
        throw std::runtime_error("the document never showed");
    wholeScreen.reset();
    ScreenWatcher screen(display, window);
    result.settledMs = ms(waitUntilSettled(screen) - launched);
    result.launchMarks = readLaunchTrace(home / "launch-trace", launched);
    result.launchMarks["first_text_on_screen"] = result.firstTextMs;
    result.windowSize = std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
    if (launchOnly)
        return result;
    // A long document goes on loading out of sight after its first screen;
    // typing is measured once that is over.
    std::this_thread::sleep_for(settleTime);

    // The caret at the end of the first line of the first paragraph.
    const std::string id = std::to_string(window);
    xdotool({"windowfocus", "--sync", id});
    xdotool({"mousemove", "--window", id, std::to_string(attributes.width / 2), std::to_string(attributes.height / 2),
             "click", "1"});
    screen.waitForQuiet(300ms, 3s);
    xdotool({"key", "--delay", "20", "ctrl+Home", "Down", "End"});

    // Idle first, while the document is as loaded: after typing, saving it
    // is work of its own.
    std::this_thread::sleep_until(launched + startupWorkSpan);
    measureIdle(app, screen, result);
    measureKeys(screen, keys, keyCount, result);
    measureBurst(screen, keys, result);
    result.rendererAfterEditPercent = rendererCpuAfterEdit(app, screen, keys);
    return result;
}

// The median over the runs of one figure of each run.
double median(const std::vector<RunResult> &runs, double RunResult::*figure)
{
    std::vector<double> values;
    for (const RunResult &r : runs)
        values.push_back(r.*figure);
    return percentile(values, 0.5);
}

// The CPU time of each frame the blinking caret draws, and the threads it goes
// to (those of 0.05 ms a frame or more, medians over the runs).
void reportIdleFrames(const std::string &size, const std::vector<RunResult> &runs)
{
    std::vector<double> framesPerSecond, msPerFrame;
    std::map<std::string, std::vector<double>> byThread;
    for (const RunResult &r : runs) {
        framesPerSecond.push_back(r.idleFramesPerSecond);
        msPerFrame.push_back(r.idleCpuMsPerFrame);
        for (const auto &[thread, ms] : r.idleThreadMsPerFrame)
            byThread[thread].push_back(ms);
    }
    print("idle_frames_per_second_" + size, percentile(framesPerSecond, 0.5), "frames/s");
    print("idle_cpu_per_frame_" + size, percentile(msPerFrame, 0.5), "ms");
    std::vector<std::pair<double, std::string>> threads;
    for (auto &[thread, ms] : byThread) {
        ms.resize(runs.size(), 0.0); // a thread missing from a run used nothing there
        threads.emplace_back(percentile(ms, 0.5), thread);
    }
    std::sort(threads.rbegin(), threads.rend());
    for (const auto &[ms, thread] : threads) {
        if (ms >= 0.05)
            print("idle_cpu_per_frame_" + size + "." + thread, ms, "ms");
    }
}

// The launch's moments in the order of their medians.
void reportLaunch(const std::string &size, const std::vector<RunResult> &runs)
{
    std::map<std::string, std::vector<double>> byName;
    for (const RunResult &r : runs) {
        for (const auto &[name, at] : r.launchMarks)
            byName[name].push_back(at);
    }
    std::vector<std::pair<double, std::string>> timeline;
    for (const auto &[name, at] : byName)
        timeline.emplace_back(percentile(at, 0.5), name);
    std::sort(timeline.begin(), timeline.end());
    for (const auto &[at, name] : timeline)
        print("launch_" + size + "." + name, at, "ms");
}

void report(const std::string &size, const std::vector<RunResult> &runs, bool launchOnly)
{
    reportLaunch(size, runs);
    print("first_text_after_launch_" + size, median(runs, &RunResult::firstTextMs), "ms");
    print("settled_note_after_launch_" + size, median(runs, &RunResult::settledMs), "ms");
    print("blank_page_" + size, median(runs, &RunResult::blankMs), "ms");
    if (launchOnly)
        return;
    std::vector<double> keyMs, burstPaints;
    for (const RunResult &r : runs) {
        keyMs.insert(keyMs.end(), r.keyMs.begin(), r.keyMs.end());
        burstPaints.push_back(r.burstPaints);
    }
    print("key_to_paint_median_" + size, percentile(keyMs, 0.5), "ms");
    print("key_to_paint_p95_" + size, percentile(keyMs, 0.95), "ms");
    print("burst_first_paint_" + size, median(runs, &RunResult::burstFirstMs), "ms");
    print("burst_last_paint_after_last_key_" + size, median(runs, &RunResult::burstLastAfterLastKeyMs), "ms");
    print("burst_paints_" + size, percentile(burstPaints, 0.5), "frames");
    print("idle_cpu_blinking_caret_" + size, median(runs, &RunResult::idleCpuPercent), "%_of_a_core");
    reportIdleFrames(size, runs);
    print("renderer_cpu_after_edit_" + size, median(runs, &RunResult::rendererAfterEditPercent), "%_of_a_core");
}

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const char *value = i + 1 < argc ? argv[i + 1] : "";
        if (!std::strcmp(argv[i], "--launch-only")) {
            options.launchOnly = true;
            continue;
        }
        if (!std::strcmp(argv[i], "--runs"))
            options.runs = std::max(1, std::atoi(value));
        else if (!std::strcmp(argv[i], "--keys"))
            options.keys = std::max(1, std::atoi(value));
        else if (!std::strcmp(argv[i], "--sizes"))
            options.sizes = value;
        else if (!std::strcmp(argv[i], "--app"))
            options.app = value;
        else if (!std::strcmp(argv[i], "--reference"))
            options.reference = value;
        ++i;
    }
    return options;
}

// The notes measured: a document mixing the block kinds people write, of each
// size, and notes of one long block of each shape (see make-document.mjs).
struct Note {
    std::string name;
    int bytes = 0;
    std::string shape; // none: the mixed document
};

const std::vector<Note> &allNotes()
{
    static const std::vector<Note> notes = [] {
        std::vector<Note> out{{"2KB", 2 * 1024, {}}, {"1MB", 1024 * 1024, {}}, {"10MB", 10 * 1024 * 1024, {}}, {"30MB", 30 * 1024 * 1024, {}}};
        for (const std::string shape : {"line", "lines", "code"}) {
            for (const auto &[size, bytes] : {std::pair{"128KB", 128 * 1024}, {"1MB", 1024 * 1024}, {"4MB", 4 * 1024 * 1024}})
                out.push_back({shape + size, bytes, shape});
        }
        out.push_back({"photo", 0, "photo"});
        return out;
    }();
    return notes;
}

// Whether `name` is one of the comma-separated names of `list`.
bool named(const std::string &list, const std::string &name)
{
    return ("," + list + ",").find("," + name + ",") != std::string::npos;
}

fs::path writeDocument(const fs::path &dir, const std::string &name, int bytes, const std::string &shape = {})
{
    const fs::path path = dir / name;
    const std::string command = std::string("node '" TESSARYN_SOURCE_DIR "/Markloom/page/bench/make-document.mjs' ")
        + std::to_string(bytes) + " " + shape + " > '" + path.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cannot write the test document with node");
    return path;
}

// A home holding the layout a restored launch brings back: 2 windows, 4 panes,
// 12 tabs of the given notes, stored by the app itself as a user's session
// would leave it. False (with the reason on stderr) when it cannot be made,
// e.g. in a build without the app's automation socket.
bool prepareRestoredHome(const fs::path &home, const std::vector<fs::path> &notes, const std::string &app)
{
    fs::remove_all(home);
    std::vector<std::string> argv{TESSARYN_RESTORED_SESSION_PATH, app};
    for (const fs::path &note : notes)
        argv.push_back(note.string());
    AppProcess session(argv, appEnvironment(home));
    const Clock::time_point started = Clock::now();
    while (session.running() && Clock::now() - started < restoredSessionTimeout)
        std::this_thread::sleep_for(50ms);
    if (session.running() || session.exitCode() != 0) {
        std::fprintf(stderr, "typing: the restored launch is left out: its session could not be prepared\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const char *display = getenv("DISPLAY");
    if (!display || !*display) {
        if (getenv("TESSARYN_TYPING_XVFB")) {
            std::fprintf(stderr, "typing: the virtual display gave no display\n");
            return 1;
        }
        setenv("TESSARYN_TYPING_XVFB", "1", 1);
        char runner[] = TESSARYN_SOURCE_DIR "/scripts/lib/with-virtual-display";
        std::vector<char *> args{runner, const_cast<char *>("-s"), const_cast<char *>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(runner, args.data());
        std::fprintf(stderr, "typing: no DISPLAY and no virtual display can start (%s)\n", runner);
        return 1;
    }
    const Options options = parse(argc, argv);
    try {
        XSetErrorHandler(ignoreXErrors);
        Display *x = XOpenDisplay(nullptr);
        if (!x)
            throw std::runtime_error("cannot open the display");
        KeyClock keys(nullptr);
        char dirTemplate[] = "/tmp/tessaryn-typing-XXXXXX";
        const fs::path dir = mkdtemp(dirTemplate);
        // The app's launches and the stock web view's alternate, so a change in the
        // machine's load falls on all of them alike.
        std::vector<Note> kinds;
        for (const Note &note : allNotes()) {
            if (named(options.sizes, note.name))
                kinds.push_back(note);
        }
        const bool withReference = options.reference != "none" && !kinds.empty();
        if (withReference) {
            kinds.push_back({bareWebView, 2 * 1024, {}}); // the 2 KB document's text
            // The same text in the stock web view, for a long note (its first text and
            // settled note) and a long block (the same keys into the same text).
            for (const Note &note : std::vector<Note>(kinds)) {
                if (note.name != bareWebView && note.name != "2KB" && note.shape != "photo")
                    kinds.push_back({bareWebView + "_" + note.name, note.bytes, note.shape});
            }
        }
        const fs::path restoredHome = dir / "restored-home";
        if (options.launchOnly) {
            std::vector<fs::path> notes;
            fs::create_directories(dir / "restored");
            for (int n = 0; n < restoredNotes; ++n)
                notes.push_back(writeDocument(dir / "restored", "note-" + std::to_string(n + 1) + ".md", 2 * 1024));
            if (prepareRestoredHome(restoredHome, notes, options.app))
                kinds.push_back({restored, 0, {}});
        }
        std::map<std::string, std::vector<RunResult>> runs;
        std::string windowSize;
        for (int run = 0; run < options.runs; ++run) {
            for (const auto &[kind, bytes, shape] : kinds) {
                const bool bare = kind.rfind(bareWebView, 0) == 0;
                if (kind == restored) { // no file named: the app brings back what it stored
                    runs[kind].push_back(measureRun(x, keys, {options.app}, dir / "home", options.keys, true, restoredHome, 2));
                    continue;
                }
                const fs::path document = writeDocument(dir, "doc-" + kind + ".md", bytes, shape);
                // The stock web view in a window the size of the app's.
                const std::vector<std::string> program = bare ? std::vector<std::string>{options.reference, document.string(), windowSize}
                                                              : std::vector<std::string>{options.app, document.string()};
                runs[kind].push_back(measureRun(x, keys, program, dir / "home", options.keys, options.launchOnly));
                if (!bare && windowSize.empty())
                    windowSize = runs[kind].back().windowSize;
            }
        }
        for (const Note &kind : kinds)
            report(kind.name, runs[kind.name], options.launchOnly);
        const auto figure = [&runs](const std::string &kind, double RunResult::*value) { return median(runs[kind], value); };
        if (runs.count("2KB") && runs.count("1MB"))
            print("first_text_1MB_minus_2KB", figure("1MB", &RunResult::firstTextMs) - figure("2KB", &RunResult::firstTextMs), "ms");
        if (runs.count("2KB") && runs.count(restored))
            print("first_text_restored_vs_2KB", figure(restored, &RunResult::firstTextMs) / figure("2KB", &RunResult::firstTextMs), "x");
        if (withReference) {
            // Against the stock web view showing the same text where it was measured, else the 2 KB one.
            for (const Note &note : allNotes()) {
                if (!runs.count(note.name))
                    continue;
                const std::string sameText = bareWebView + "_" + note.name;
                const std::string reference = runs.count(sameText) ? sameText : bareWebView;
                print("first_text_vs_bare_webview_" + note.name,
                      figure(note.name, &RunResult::firstTextMs) / figure(reference, &RunResult::firstTextMs), "x");
                print("settled_note_vs_bare_webview_" + note.name,
                      figure(note.name, &RunResult::settledMs) / figure(reference, &RunResult::settledMs), "x");
            }
        }
        if (!options.launchOnly) {
            const auto keyMedian = [&](const std::string &kind) {
                std::vector<double> all;
                for (const RunResult &r : runs[kind])
                    all.insert(all.end(), r.keyMs.begin(), r.keyMs.end());
                return percentile(all, 0.5);
            };
            if (runs.count("2KB") && runs.count("1MB"))
                print("key_to_paint_1MB_vs_2KB_ratio", keyMedian("1MB") / keyMedian("2KB"), "x");
            // A key into a long block against one into the same text in the stock web view.
            for (const Note &note : allNotes()) {
                const std::string reference = bareWebView + "_" + note.name;
                if (runs.count(note.name) && runs.count(reference))
                    print("key_to_paint_" + note.name + "_vs_bare_webview_ratio", keyMedian(note.name) / keyMedian(reference), "x");
            }
            if (withReference) {
                const double bare = median(runs[bareWebView], &RunResult::idleCpuPercent);
                for (const Note &note : allNotes()) {
                    if (runs.count(note.name))
                        print("idle_cpu_blinking_caret_" + note.name + "_vs_bare_webview_ratio", median(runs[note.name], &RunResult::idleCpuPercent) / bare, "x");
                }
            }
        }
        fs::remove_all(dir);
        XCloseDisplay(x);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "typing: %s\n", e.what());
        return 1;
    }
    return 0;
}
