// A small window program for the end-to-end test and the idle benchmark:
// it draws a known pattern, echoes every key and button it receives on the
// screen and on stdout, marks each left press, and leaves on Esc.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gfx_kit.h"

using namespace cw::platform;

namespace {

void drawPattern(GraphicsKit& kit) {
    kit.penColour(4);
    kit.paintRect({0, 0, 319, 239});
    kit.penColour(2);
    kit.paintRect({320, 0, 639, 239});
    kit.penColour(1);
    kit.paintRect({0, 240, 639, 479});
    kit.framebuffer().set(600, 400, 14);  // one pixel: shows the scaling is whole-pixel
}

void echo(GraphicsKit& kit, const std::string& line, int& row) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    kit.penColour(15);
    kit.backColour(1);
    kit.moveTo(8, 260 + 16 * (row % 12));
    kit.drawString(line + std::string(60 - std::min<size_t>(line.size(), 60), ' '));
    ++row;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 2;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--scale") scale = std::atoi(argv[i + 1]);
    auto backend = makeSdlBackend(scale);
    if (!backend) {
        std::fprintf(stderr, "built without SDL2\n");
        return 2;
    }
    GraphicsKit kit(std::move(backend));
    std::string error;
    if (!kit.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    kit.setLeaveHandler([&] {
        std::printf("leave\n");
        kit.close();
        std::exit(0);
    });

    // A solid white 16 x 16 cursor with its hot spot at the top left.
    CursorShape solid;
    solid.image.fill(0xFFFF);
    solid.mask.fill(0xFFFF);
    kit.defineCursor(0, solid);
    kit.selectCursor(0);
    drawPattern(kit);
    kit.showCursor();
    kit.present(true);
    std::printf("ready\n");
    std::fflush(stdout);

    int row = 0;
    char buf[96];
    for (;;) {
        kit.waitEvent(1000);
        Event e;
        while (kit.takeEvent(e)) {
            if (e.kind == EventKind::Key) {
                std::snprintf(buf, sizeof buf, "key char=%d scan=0x%02X mods=%d", e.character,
                              e.scanCode, e.modifiers);
                echo(kit, buf, row);
                if (e.scanCode == scan::Esc && e.modifiers == 0) {
                    std::printf("bye\n");
                    kit.close();
                    return 0;
                }
            } else if (e.transitions & (kLeftPress | kRightPress)) {
                std::snprintf(buf, sizeof buf, "press x=%d y=%d buttons=%d", e.x, e.y, e.buttons);
                echo(kit, buf, row);
                if (e.transitions & kLeftPress) {
                    kit.penColour(14);
                    kit.paintRect({e.x - 8, e.y - 8, e.x - 3, e.y - 3});
                }
            } else if (e.transitions & (kLeftRelease | kRightRelease)) {
                std::snprintf(buf, sizeof buf, "release x=%d y=%d buttons=%d", e.x, e.y, e.buttons);
                echo(kit, buf, row);
            }
        }
    }
}
