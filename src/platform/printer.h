// Printer stand-in: where the parallel ports LPT1-LPT3 lead on this system,
// the device table BDRV.PDT, and the picture renderer that turns a screen
// rectangle into a monochrome page (PostScript or PNG).
//
// Ports are configured in PRINTERS.CFG in the program's folder, one line
// per port ('#' starts a comment, case does not matter):
//   LPT1 = queue office_laser    -> the system's spooler (lp -d office_laser)
//   LPT2 = folder PRINTOUT        -> each job becomes a numbered file there
// Without the file or a line for it, LPT1 is the folder PRINTOUT and LPT2 /
// LPT3 lead nowhere (never ready). The file is read at every job, so a
// change takes effect without a restart.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"

namespace cw::platform {

inline constexpr const char* kPrinterConfigFile = "PRINTERS.CFG";
inline constexpr const char* kDefaultPrintFolder = "PRINTOUT";

struct PrinterDestination {
    enum class Kind { None, Queue, Folder };
    Kind kind = Kind::None;
    std::string target;  // queue name or folder path
    std::string problem;  // why the port leads nowhere, for the user
};

// The destination of port 0-2 (LPT1-LPT3) from PRINTERS.CFG in `folder`, a
// relative print folder taken inside it; Kind::None for other ports and
// for bad configuration lines.
PrinterDestination destinationForPort(int port, const std::filesystem::path& folder = ".");
// Parses one configuration text (for tests and for the file).
std::array<PrinterDestination, 3> parsePrinterConfig(std::string_view text);

// Queue names the spooler accepts; anything else is refused so that a name
// from the file can never turn into an option.
bool validQueueName(std::string_view name);

// A queue is ready when `lpstat -p NAME` reports it enabled (idle or
// printing); a folder when it exists or can be made, and takes a file.
bool destinationReady(const PrinterDestination& dest);

// Delivers one job: to the spooler through lp's standard input, or as the
// next numbered file PRN%05d.<extension> in the folder. False when it could
// not be delivered whole.
[[nodiscard]] bool deliverJob(const PrinterDestination& dest, std::span<const uint8_t> bytes,
                              std::string_view extension);

// --- Device table ------------------------------------------------------------------
// BDRV.PDT: entries of 444 bytes, little-endian:
//   0   4  tag "CWDV"
//   4  40  device name, NUL-padded
//  44   2  page format: 1 PostScript, 2 PNG image
//  46   2  resolution, dots per inch (72-1200)
//  48   2  page width, points (1/72 inch), 72-14400
//  50   2  page height, points, 72-14400
//  52   2  margin, points (less than half the shorter side)
//  54 390  zeros
inline constexpr size_t kDeviceEntryBytes = 444;
inline constexpr const char* kDeviceTableFile = "BDRV.PDT";

struct PrinterDevice {
    enum class Format : uint16_t { PostScript = 1, Png = 2 };
    std::string name;
    Format format = Format::PostScript;
    int dpi = 180;
    int pageWidth_pt = 612, pageHeight_pt = 792, margin_pt = 36;
    bool operator==(const PrinterDevice&) const = default;
};

// The devices built in, used when BDRV.PDT is missing or damaged.
const std::vector<PrinterDevice>& builtinDevices();
std::vector<uint8_t> encodeDeviceTable(const std::vector<PrinterDevice>& devices);
// Every entry, or an empty list when any entry is damaged or the size is
// not a whole number of entries.
std::vector<PrinterDevice> decodeDeviceTable(std::span<const uint8_t> bytes);
// BDRV.PDT from `folder`, or the built-in
// list (fellBack set).
std::vector<PrinterDevice> loadDeviceTable(const std::filesystem::path& folder, bool* fellBack = nullptr);

// --- Pictures ----------------------------------------------------------------------

// Eight rows of an 8 x 8 pattern, bit 7 leftmost; a set bit prints black.
using Pattern8 = std::array<uint8_t, 8>;
using PatternTable = std::array<Pattern8, 16>;

// A 1-bit page picture: rows of ceil(width / 8) bytes, bit 7 leftmost,
// a set bit black.
struct MonoPage {
    int width = 0, height = 0;
    // The screen rectangle it was made from, in pixels (0: the page itself).
    int sourceWidth = 0, sourceHeight = 0;
    std::vector<uint8_t> bits;
    bool black(int x, int y) const {
        return (bits[static_cast<size_t>(y) * stride() + x / 8] >> (7 - x % 8)) & 1;
    }
    size_t stride() const { return static_cast<size_t>(width + 7) / 8; }
};

// The screen rectangle (inclusive corners, clipped to the screen) with each
// colour replaced by its pattern. The scales are in thousandths: 1000 gives
// one dot per screen pixel; the patterns repeat every 8 dots of the page.
// Out-of-range scales count as 1000; the page is capped at 8000 dots a side.
MonoPage renderPage(const Framebuffer& fb, int left, int top, int right, int bottom,
                    const PatternTable& patterns, int scaleH_th, int scaleV_th);

// One-page documents for the device: PostScript with the picture at the top
// of the page inside the margins, centred across (landscape turns the page a
// quarter), or a 1-bit PNG with its resolution recorded. On the PostScript
// page the screen rectangle at scales 1 x 1 fills the printable width or
// height, its proportions kept; other scales stretch it from there, and a
// picture the scales make larger than the page is shrunk to fit, keeping
// the proportions the scales gave it.
std::string encodePostScript(const MonoPage& page, const PrinterDevice& device, bool landscape = false);
std::vector<uint8_t> encodePng(const MonoPage& page, int dpi);

}  // namespace cw::platform
