/*
 * Collects a text report in memory as one job and delivers it whole, and sends screen pictures
 * past it as jobs of their own. The settings, the open job and the problem handler live in the
 * current Context's channel. printerReady takes a job from None to Open or Refused, printText adds
 * bytes only while it is Open, and endPrintJob delivers what was collected and returns the job to
 * None.
 */
#include "ui/printer_channel.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx_kit.h"
#include "platform/locale_units.h"
#include "ui/context.h"
#include "ui/draw.h"

namespace cw::ui {
namespace {

void problemToStderr() {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(kPrinterProblemText.size()),
                 kPrinterProblemText.data());
}

using Job = PrintJob;

PrinterChannel& channel() { return Context::current().printer; }

// The destination's own reason goes to stderr, while the user gets the general message from the
// handler. The handler is called unchecked because its setter replaces nullptr with
// problemToStderr.
void reportProblem(const platform::PrinterDestination& dest) {
    if (!dest.problem.empty()) std::fprintf(stderr, "%s\n", dest.problem.c_str());
    kit().hideCursor();
    channel().problem();
    kit().showCursor();
}

// Whole thousandths, as the scales are handed to the device.
int thousandths(double scale) {
    // Tested before the cast, since converting NaN or a value too large for int is undefined.
    // Rejected scales become 1000, full size; 0.75 becomes 750, and digits past the third decimal
    // are cut off.
    if (!std::isfinite(scale) || scale <= 0 || scale > 100) return 1000;
    return static_cast<int>(scale * 1000);
}

platform::PatternTable buildPatterns() {
    platform::PatternTable t;
    for (int c = 0; c < 16; ++c) t[c].fill(0xFF);
    t[7].fill(0x00);
    t[15].fill(0x00);
    // 0xAA and 0x55 are complementary bit rows, so alternating them gives the checker.
    for (int r = 0; r < 8; ++r) t[14][r] = r % 2 == 0 ? 0xAA : 0x55;
    return t;
}

}  // namespace

PrinterChannel::PrinterChannel() : problem(problemToStderr) {}

PrinterChannel::~PrinterChannel() {
    // Calls the platform directly, as endPrintJob would look the channel up through the Context
    // and could call the problem handler.
    if (job.state == Job::State::Open && !job.bytes.empty()) (void)platform::deliverJob(job.dest, job.bytes, "TXT");
}

void setPrinterSettings(const PrinterSettings& settings) { channel().settings = settings; }
const PrinterSettings& printerSettings() { return channel().settings; }

void setPrinterProblemHandler(PrinterProblemHandler handler) {
    channel().problem = handler ? handler : problemToStderr;
}

bool printerReady() { return printerReady(channel().settings.port); }

// A job still open is delivered first; if that fails, the problem is shown but the new job is
// opened all the same.
bool printerReady(int port) {
    (void)endPrintJob();
    Job& job = channel().job;
    job.dest = platform::destinationForPort(port, Context::current().folder());
    if (!platform::destinationReady(job.dest)) {
        job.state = Job::State::Refused;
        reportProblem(job.dest);
        return false;
    }
    job.state = Job::State::Open;
    return true;
}

void printText(std::string_view text) {
    Job& job = channel().job;
    // Only None opens a job. Refused stays until the next printerReady or endPrintJob, so a report
    // of many lines shows the problem once instead of at each line.
    if (job.state == Job::State::None) (void)printerReady();
    if (job.state != Job::State::Open) return;
    job.bytes.insert(job.bytes.end(), text.begin(), text.end());
}

bool endPrintJob() {
    Job& job = channel().job;
    bool ok = true;
    if (job.state == Job::State::Open && !job.bytes.empty() &&
        !platform::deliverJob(job.dest, job.bytes, "TXT")) {
        ok = false;
        reportProblem(job.dest);
    }
    // Reset after a failure too, so the bytes are dropped and not tried again. This comes after
    // reportProblem, which still needs job.dest.
    job = Job{};
    return ok;
}

const platform::PatternTable& colourPatterns() {
    static const platform::PatternTable t = buildPatterns();
    return t;
}

bool printPicture(int left, int top, int right, int bottom) {
    PrinterChannel& c = channel();
    // Hidden before the framebuffer is read, or the pointer would be printed with the picture.
    kit().hideCursor();
    bool printed = false;
    std::vector<platform::PrinterDevice> devices = platform::loadDeviceTable(Context::current().folder());
    const PrinterSettings& s = c.settings;
    // A model number outside the table selects its first entry.
    platform::PrinterDevice device =
        s.model >= 0 && static_cast<size_t>(s.model) < devices.size() ? devices[s.model] : devices[0];
    // A device of Letter size (the default page) prints on the pilot's paper;
    // one set up for another size keeps it.
    const platform::PageSize letter = platform::pageSize(platform::PaperSize::Letter);
    if (device.pageWidth_pt == letter.width_pt && device.pageHeight_pt == letter.height_pt) {
        const platform::PageSize paper = platform::pageSize(platform::units().paper);
        device.pageWidth_pt = paper.width_pt;
        device.pageHeight_pt = paper.height_pt;
    }
    platform::PrinterDestination dest = platform::destinationForPort(s.port, Context::current().folder());
    if (!platform::destinationReady(dest)) {
        reportProblem(dest);
    } else {
        platform::MonoPage page = platform::renderPage(kit().framebuffer(), left, top, right, bottom,
                                                       colourPatterns(), thousandths(s.scaleH),
                                                       thousandths(s.scaleV));
        bool sent;
        if (device.format == platform::PrinterDevice::Format::Png) {
            sent = platform::deliverJob(dest, platform::encodePng(page, device.dpi), "PNG");
        } else {
            std::string ps = platform::encodePostScript(page, device, s.mode == 1);
            sent = platform::deliverJob(
                dest, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(ps.data()), ps.size()), "PS");
        }
        if (!sent) reportProblem(dest);
        printed = sent;
    }
    kit().showCursor();
    return printed;
}

bool printScreen() { return printPicture(0, 0, platform::kScreenWidth - 1, platform::kScreenHeight - 1); }

}  // namespace cw::ui
