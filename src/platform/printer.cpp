#include "platform/printer.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/bytes.h"
#include "platform/files.h"

extern char** environ;

namespace cw::platform {
namespace fs = std::filesystem;

// --- Configuration --------------------------------------------------------------

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool validQueueName(std::string_view name) {
    if (name.empty() || name.size() > 127 || name.front() == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
               c == '@';
    });
}

std::array<PrinterDestination, 3> parsePrinterConfig(std::string_view text) {
    std::array<PrinterDestination, 3> ports;
    std::array<bool, 3> seen{};
    int lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (line.empty()) continue;

        auto where = std::string(kPrinterConfigFile) + " line " + std::to_string(lineNo) + ": ";
        size_t eq = line.find('=');
        std::string key = upper(trim(line.substr(0, eq)));
        if (eq == std::string_view::npos || key.size() != 4 || key.compare(0, 3, "LPT") != 0 ||
            key[3] < '1' || key[3] > '3') {
            std::fprintf(stderr, "%sexpected LPT1, LPT2 or LPT3 = queue NAME | folder PATH\n",
                         where.c_str());
            continue;
        }
        int port = key[3] - '1';
        std::string_view rest = trim(line.substr(eq + 1));
        size_t sp = rest.find_first_of(" \t");
        std::string kind = upper(rest.substr(0, sp));
        std::string_view value = sp == std::string_view::npos ? std::string_view{} : trim(rest.substr(sp));

        PrinterDestination d;
        if (kind == "QUEUE" && validQueueName(value)) {
            d.kind = PrinterDestination::Kind::Queue;
            d.target = value;
        } else if (kind == "FOLDER" && !value.empty()) {
            d.kind = PrinterDestination::Kind::Folder;
            d.target = value;
        } else if (kind == "QUEUE") {
            d.problem = where + "not a printer queue name: \"" + std::string(value) + "\"";
        } else {
            d.problem = where + "expected queue NAME or folder PATH after " + key + " =";
        }
        ports[port] = d;
        seen[port] = true;
    }
    if (!seen[0]) ports[0] = {PrinterDestination::Kind::Folder, kDefaultPrintFolder, {}};
    for (int p = 1; p < 3; ++p)
        if (!seen[p] && ports[p].problem.empty())
            ports[p].problem = "LPT" + std::to_string(p + 1) + " is not set up in " + kPrinterConfigFile;
    return ports;
}

PrinterDestination destinationForPort(int port, const std::filesystem::path& folder) {
    if (port < 0 || port > 2) return {PrinterDestination::Kind::None, {}, "no such printer port"};
    auto bytes = readWholeFile(pathIn(folder, kPrinterConfigFile));
    std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    PrinterDestination dest = parsePrinterConfig(text)[static_cast<size_t>(port)];
    if (dest.kind == PrinterDestination::Kind::Folder) dest.target = pathIn(folder, dest.target).string();
    return dest;
}

// --- Spooler --------------------------------------------------------------------------

namespace {

// Runs argv (never through a shell) with `input` on its standard input;
// returns the exit status (-1 when it could not run) and its output.
int runProgram(const std::vector<std::string>& args, std::span<const uint8_t> input,
               std::string* output) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return -1;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The spooler's answers are parsed, so ask for them untranslated.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0 && std::strncmp(*e, "LANG=", 5) != 0) envStore.push_back(*e);
    envStore.push_back("LC_ALL=C");
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return -1;
    }

    // A spooler that quits early must not take the program down with SIGPIPE.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    size_t done = 0;
    bool wroteAll = true;
    while (done < input.size()) {
        ssize_t w = ::write(in[1], input.data() + done, input.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            wroteAll = false;
            break;
        }
        done += static_cast<size_t>(w);
    }
    ::close(in[1]);
    sigaction(SIGPIPE, &old, nullptr);

    char buf[4096];
    ssize_t n;
    while ((n = ::read(out[0], buf, sizeof buf)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (output) output->append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (!wroteAll) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool folderTakesFiles(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return false;
    fs::path probe = folder / (".probe-" + std::to_string(::getpid()));
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

int nextJobNumber(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.size() < 9 || upper(name.substr(0, 3)) != "PRN" || name[8] != '.') continue;
        int n = 0;
        bool digits = true;
        for (int i = 3; i < 8; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) digits = false;
            n = n * 10 + (name[i] - '0');
        }
        if (digits) highest = std::max(highest, n);
    }
    return highest + 1;
}

}  // namespace

bool destinationReady(const PrinterDestination& dest) {
    switch (dest.kind) {
        case PrinterDestination::Kind::Queue: {
            if (!validQueueName(dest.target)) return false;
            std::string out;
            if (runProgram({"lpstat", "-p", dest.target}, {}, &out) != 0) return false;
            if (out.find("disabled") != std::string::npos) return false;
            return out.find("enabled") != std::string::npos || out.find("is idle") != std::string::npos ||
                   out.find("now printing") != std::string::npos;
        }
        case PrinterDestination::Kind::Folder:
            return folderTakesFiles(dest.target);
        case PrinterDestination::Kind::None:
            break;
    }
    return false;
}

bool deliverJob(const PrinterDestination& dest, std::span<const uint8_t> bytes,
                std::string_view extension) {
    switch (dest.kind) {
        case PrinterDestination::Kind::Queue:
            if (!validQueueName(dest.target)) return false;
            return runProgram({"lp", "-s", "-d", dest.target}, bytes, nullptr) == 0;
        case PrinterDestination::Kind::Folder: {
            if (!folderTakesFiles(dest.target)) return false;
            int n = nextJobNumber(dest.target);
            if (n > 99999) return false;
            char name[32];
            std::snprintf(name, sizeof name, "PRN%05d.%.*s", n, static_cast<int>(extension.size()),
                          extension.data());
            return writeFileAtomically(fs::path(dest.target) / name, bytes);
        }
        case PrinterDestination::Kind::None:
            break;
    }
    return false;
}

// --- Device table ----------------------------------------------------------------------

const std::vector<PrinterDevice>& builtinDevices() {
    static const std::vector<PrinterDevice> devices = {
        {"PostScript page, Letter", PrinterDevice::Format::PostScript, 180, 612, 792, 36},
        {"PostScript page, A4", PrinterDevice::Format::PostScript, 180, 595, 842, 36},
        {"PNG page image, 180 dpi", PrinterDevice::Format::Png, 180, 612, 792, 0},
    };
    return devices;
}

std::vector<uint8_t> encodeDeviceTable(const std::vector<PrinterDevice>& devices) {
    ByteWriter w;
    for (const PrinterDevice& d : devices) {
        w.text("CWDV", 4);
        w.text(d.name, 40);
        w.u16(static_cast<uint16_t>(d.format));
        w.u16(static_cast<uint16_t>(d.dpi));
        w.u16(static_cast<uint16_t>(d.pageWidth_pt));
        w.u16(static_cast<uint16_t>(d.pageHeight_pt));
        w.u16(static_cast<uint16_t>(d.margin_pt));
        w.zeros(kDeviceEntryBytes - 54);
    }
    return w.data();
}

std::vector<PrinterDevice> decodeDeviceTable(std::span<const uint8_t> bytes) {
    constexpr int kMaxPage_pt = 14400;  // 200 inches
    if (bytes.empty() || bytes.size() % kDeviceEntryBytes != 0) return {};
    std::vector<PrinterDevice> out;
    for (size_t at = 0; at < bytes.size(); at += kDeviceEntryBytes) {
        ByteReader r(bytes.subspan(at, kDeviceEntryBytes));
        PrinterDevice d;
        if (r.text(4) != "CWDV") return {};
        d.name = r.text(40);
        uint16_t format = r.u16();
        d.dpi = r.u16();
        d.pageWidth_pt = r.u16();
        d.pageHeight_pt = r.u16();
        d.margin_pt = r.u16();
        bool printable = std::all_of(d.name.begin(), d.name.end(),
                                     [](char c) { return c >= 0x20 && c < 0x7F; });
        if (!r.ok() || d.name.empty() || !printable || (format != 1 && format != 2) ||
            d.dpi < 72 || d.dpi > 1200 || d.pageWidth_pt < 72 || d.pageHeight_pt < 72 ||
            d.pageWidth_pt > kMaxPage_pt || d.pageHeight_pt > kMaxPage_pt ||
            2 * d.margin_pt >= std::min(d.pageWidth_pt, d.pageHeight_pt))
            return {};
        d.format = static_cast<PrinterDevice::Format>(format);
        out.push_back(d);
    }
    return out;
}

std::vector<PrinterDevice> loadDeviceTable(const std::filesystem::path& folder, bool* fellBack) {
    auto bytes = readWholeFile(pathIn(folder, kDeviceTableFile));
    std::vector<PrinterDevice> devices;
    if (bytes) devices = decodeDeviceTable(*bytes);
    if (fellBack) *fellBack = devices.empty();
    return devices.empty() ? builtinDevices() : devices;
}

// --- Pictures ----------------------------------------------------------------------------

MonoPage renderPage(const Framebuffer& fb, int left, int top, int right, int bottom,
                    const PatternTable& patterns, int scaleH_th, int scaleV_th) {
    constexpr int kMaxDots = 8000;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, kScreenWidth - 1);
    bottom = std::min(bottom, kScreenHeight - 1);
    MonoPage page;
    if (right < left || bottom < top) return page;
    if (scaleH_th <= 0 || scaleH_th > 100000) scaleH_th = 1000;
    if (scaleV_th <= 0 || scaleV_th > 100000) scaleV_th = 1000;
    int w = right - left + 1, h = bottom - top + 1;
    page.sourceWidth = w;
    page.sourceHeight = h;
    page.width = static_cast<int>(std::clamp<int64_t>(int64_t{w} * scaleH_th / 1000, 1, kMaxDots));
    page.height = static_cast<int>(std::clamp<int64_t>(int64_t{h} * scaleV_th / 1000, 1, kMaxDots));
    page.bits.assign(page.stride() * static_cast<size_t>(page.height), 0);
    for (int dy = 0; dy < page.height; ++dy) {
        int sy = top + static_cast<int>(int64_t{dy} * h / page.height);
        uint8_t* row = page.bits.data() + static_cast<size_t>(dy) * page.stride();
        for (int dx = 0; dx < page.width; ++dx) {
            int sx = left + static_cast<int>(int64_t{dx} * w / page.width);
            uint8_t pattern = patterns[fb.at(sx, sy) & 15][dy & 7];
            if ((pattern >> (7 - (dx & 7))) & 1) row[dx / 8] |= static_cast<uint8_t>(0x80 >> (dx % 8));
        }
    }
    return page;
}

std::string encodePostScript(const MonoPage& page, const PrinterDevice& device, bool landscape) {
    const int pw = device.pageWidth_pt, ph = device.pageHeight_pt, m = device.margin_pt;
    // The picture is laid out on the page as the reader holds it.
    const int lw = landscape ? ph : pw, lh = landscape ? pw : ph;
    const double availW = lw - 2.0 * m, availH = lh - 2.0 * m;
    const double srcW = std::max(page.sourceWidth > 0 ? page.sourceWidth : page.width, 1);
    const double srcH = std::max(page.sourceHeight > 0 ? page.sourceHeight : page.height, 1);
    // Points per screen pixel that make the rectangle fill the page.
    const double perPixel = std::min(availW / srcW, availH / srcH);
    double wpt = perPixel * page.width, hpt = perPixel * page.height;
    const double shrink = std::min({1.0, availW / std::max(wpt, 1e-9), availH / std::max(hpt, 1e-9)});
    wpt *= shrink;
    hpt *= shrink;
    const double x0 = m + (availW - wpt) / 2;
    std::string ps;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%%!PS-Adobe-3.0\n%%%%Creator: Cirrowend\n%%%%Pages: 1\n%%%%BoundingBox: 0 0 %d %d\n"
                  "%%%%Orientation: %s\n%%%%EndComments\n%%%%BeginSetup\n"
                  "<< /PageSize [%d %d] >> setpagedevice\n%%%%EndSetup\n%%%%Page: 1 1\n",
                  pw, ph, landscape ? "Landscape" : "Portrait", pw, ph);
    ps += line;
    if (landscape) {
        std::snprintf(line, sizeof line, "%d 0 translate 90 rotate\n", pw);
        ps += line;
    }
    if (page.width > 0 && page.height > 0) {
        std::snprintf(line, sizeof line,
                      "gsave\n0 setgray\n%.3f %.3f translate\n%.3f %.3f scale\n/row %zu string def\n"
                      "%d %d true [%d 0 0 -%d 0 %d] { currentfile row readhexstring pop } imagemask\n",
                      x0, lh - m - hpt, wpt, hpt, page.stride(), page.width, page.height, page.width,
                      page.height, page.height);
        ps += line;
        static const char* hex = "0123456789abcdef";
        size_t col = 0;
        for (uint8_t b : page.bits) {
            ps += hex[b >> 4];
            ps += hex[b & 15];
            if (++col == 40) {
                ps += '\n';
                col = 0;
            }
        }
        if (col) ps += '\n';
        ps += "grestore\n";
    }
    ps += "showpage\n%%EOF\n";
    return ps;
}

namespace {
void pngAppend(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void pngFlush(png_structp) {}
}  // namespace

std::vector<uint8_t> encodePng(const MonoPage& page, int dpi) {
    std::vector<uint8_t> out;
    if (page.width <= 0 || page.height <= 0) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
        return {};
    }
    std::vector<png_byte> row(page.stride());
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, pngAppend, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    auto ppm = static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < page.height; ++y) {
        // In a grey PNG a 0 bit is black; on our page a set bit is.
        const uint8_t* src = page.bits.data() + static_cast<size_t>(y) * page.stride();
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<png_byte>(~src[i]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace cw::platform
