// Test harness for window programs: a private Xvfb display, one program
// started on it with its output captured, xdotool and screenshots through
// that display, and everything torn down when the session goes.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace cw::test {

inline bool haveTool(const std::string& name) {
    return runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// An RGB picture read from a PNG file.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    bool load(const std::string& path) {
        png_image img{};
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
        img.format = PNG_FORMAT_RGB;
        px.resize(PNG_IMAGE_SIZE(img));
        if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return false;
        width = static_cast<int>(img.width);
        height = static_cast<int>(img.height);
        return true;
    }
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {px[i], px[i + 1], px[i + 2]};
    }
};

inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

class XSession {
public:
    // Starts Xvfb on a display it picks itself (free, reported back by the
    // server), with a screen large enough for a scale-2 window.
    explicit XSession(const std::string& screen = "1600x1200x24") {
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = "pipe failed";
            return;
        }
        xPid_ = fork();
        if (xPid_ == 0) {
            close(fds[0]);
            setpgid(0, 0);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            error_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
    }

    ~XSession() {
        stopProgram();
        if (xPid_ > 0) {
            kill(xPid_, SIGTERM);
            waitpid(xPid_, nullptr, 0);
        }
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool ok() const { return !display_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& display() const { return display_; }

    // A shell command run against this display.
    int run(const std::string& command, std::string* out = nullptr) const {
        return runCommand("DISPLAY=" + display_ + " " + command + " 2>&1", out);
    }

    // Starts the program (argv[0] is its path) in `workDir` on this display;
    // its stdout and stderr go to a log read back with output().
    bool startProgram(const std::vector<std::string>& argv, const std::string& workDir) {
        log_ = workDir + "/program.log";
        progPid_ = fork();
        if (progPid_ == 0) {
            setenv("DISPLAY", display_.c_str(), 1);
            if (chdir(workDir.c_str()) != 0) _exit(126);
            const int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> args;
            for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        return progPid_ > 0;
    }

    std::string output() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Waits until the program's output holds `text`.
    bool waitForOutput(const std::string& text, int timeout_ms = 10000) const {
        return waitUntil(timeout_ms, [&] { return output().find(text) != std::string::npos; });
    }

    // The id of the window whose title is exactly `title`.
    std::optional<std::string> findWindow(const std::string& title, int timeout_ms = 10000) const {
        std::string id;
        waitUntil(timeout_ms, [&] {
            std::string out;
            if (run("xdotool search --name '^" + title + "$'", &out) != 0) return false;
            std::istringstream(out) >> id;
            return !id.empty();
        });
        if (id.empty()) return std::nullopt;
        return id;
    }

    std::optional<WindowGeometry> geometry(const std::string& window) const {
        std::string out;
        if (run("xdotool getwindowgeometry " + window, &out) != 0) return std::nullopt;
        WindowGeometry g;
        const auto pos = out.find("Position:"), size = out.find("Geometry:");
        if (pos == std::string::npos || size == std::string::npos) return std::nullopt;
        if (std::sscanf(out.c_str() + pos, "Position: %d,%d", &g.x, &g.y) != 2) return std::nullopt;
        if (std::sscanf(out.c_str() + size, "Geometry: %dx%d", &g.width, &g.height) != 2)
            return std::nullopt;
        return g;
    }

    // The whole screen as a picture.
    bool screenshot(const std::string& pngPath, Picture& out) const {
        if (run("xwd -root -silent -display " + display_ + " | convert xwd:- png:" + pngPath) != 0)
            return false;
        return out.load(pngPath);
    }

    // The program's exit status once it has ended, or nullopt on timeout.
    std::optional<int> waitProgramExit(int timeout_ms = 10000) {
        std::optional<int> status;
        waitUntil(timeout_ms, [&] {
            int st = 0;
            if (progPid_ <= 0 || waitpid(progPid_, &st, WNOHANG) != progPid_) return false;
            progPid_ = -1;
            status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            return true;
        });
        return status;
    }

    // Sends a signal to the running program.
    bool signalProgram(int sig) const { return progPid_ > 0 && kill(progPid_, sig) == 0; }

#ifdef CIRRO_CLOSE_WINDOW
    // Asks the window to close, as a window manager's close button does.
    bool closeWindow(const std::string& window) const {
        return run(std::string(CIRRO_CLOSE_WINDOW) + " " + window) == 0;
    }
#endif

    void stopProgram() {
        if (progPid_ <= 0) return;
        kill(progPid_, SIGTERM);
        for (int i = 0; i < 50; ++i) {
            if (waitpid(progPid_, nullptr, WNOHANG) == progPid_) {
                progPid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(progPid_, SIGKILL);
        waitpid(progPid_, nullptr, 0);
        progPid_ = -1;
    }

    template <class F>
    static bool waitUntil(int timeout_ms, F&& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (done()) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

private:
    std::string display_, error_, log_;
    pid_t xPid_ = -1, progPid_ = -1;
};

// A screenshot into `path` once `settled` holds for it (the X server draws
// a presented frame a little later), or the last one after 20 s.
template <class F>
Picture settledScreenshot(const XSession& x, const std::string& path, F&& settled) {
    Picture pic;
    XSession::waitUntil(20000, [&] { return x.screenshot(path, pic) && settled(pic); });
    return pic;
}

}  // namespace cw::test
