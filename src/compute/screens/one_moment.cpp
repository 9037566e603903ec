#include "compute/screens/one_moment.h"

#include <string>

#include "reports/navlog.h"
#include "ui/draw.h"
#include "ui/tk_draw.h"

namespace cw::compute {

OneMomentBox::OneMomentBox() {
    w_.left = 350;
    w_.top = 440;
    w_.right = 650;
    w_.bottom = 580;
    w_.labels = {{ui::pixelX(w_.left) + 28, ui::pixelY(w_.top) + 22, std::string(reports::kOneMomentMessage), 0, 15, 0}};
    ui::openWindow(w_);
}

OneMomentBox::~OneMomentBox() { ui::closeWindow(w_); }

void OneMomentBox::progress(std::string_view text) {
    ui::tk::hidden([&] {
        ui::tk::text(ui::FontId::System16, text, 0, 15, ui::pixelX(w_.left) + 36, ui::pixelY(w_.top) + 42);
    });
    ui::kit().present(false);
}

}  // namespace cw::compute
