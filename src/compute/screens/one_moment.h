// The "One Moment Please" box shown while a route is computed, with a line
// for progress under it.
#pragma once

#include <string_view>

#include "ui/window.h"

namespace cw::compute {

class OneMomentBox {
public:
    OneMomentBox();
    ~OneMomentBox();
    OneMomentBox(const OneMomentBox&) = delete;
    OneMomentBox& operator=(const OneMomentBox&) = delete;
    void progress(std::string_view text);

private:
    ui::Window w_;
};

}  // namespace cw::compute
