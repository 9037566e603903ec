// The Chart menu's Track command: load a recorded track from a GPX file,
// or clear the one loaded.
#include "chart/screens/print_commands.h"

#include "chart/track.h"
#include "ui/file_picker.h"
#include "ui/messages.h"

namespace cw::chart {

namespace {

// A typed name without an extension means a GPX file.
std::string withGpxExtension(std::string name) {
    const size_t slash = name.find_last_of("/\\:");
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    if (base < name.size() && name.find('.', base) == std::string::npos) name += ".GPX";
    return name;
}

}  // namespace

int trackCommand(session::Session& session) {
    std::vector<ui::FileButton> buttons = {{"Load", 'L'}};
    if (session.chart().track.loaded()) buttons.push_back({"Clear", 'C'});
    ui::Window w = ui::fileDialog("Recorded Track", "*.GPX", std::move(buttons));
    ui::openWindow(w);
    const std::string dosName = ui::pickFile();
    const int button = ui::pickedButton();
    ui::closeWindow(w);
    if (dosName.empty()) return 2;
    if (button == 1) {
        session.chart().track = RecordedTrack{};
        return 1;
    }
    // No name, or a pattern left in the field with no file to pick.
    if (dosName.size() <= 2 || dosName.find_first_of("*?") != std::string::npos) return 2;
    std::string problem;
    const std::string path = ui::filePath(withGpxExtension(dosName), &problem);
    if (path.empty()) {
        if (!problem.empty()) ui::showProblemText(problem);
        return 2;
    }
    std::string error;
    auto track = readTrackFile(session.pathOf(path), error);
    if (!track) {
        // The old track stays as it was.
        ui::showProblemText(error);
        return 2;
    }
    session.chart().track = std::move(*track);
    return 1;
}

}  // namespace cw::chart
