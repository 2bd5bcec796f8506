// The least page the game's page is measured against: an emscripten program
// that draws one frame on a 2D canvas on the first animation frame and says
// when, nothing else (no file system, no storage, no font). The browser test
// loads it beside the game and compares the time from navigation to each
// one's first drawn frame.
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

// clang-format off
EM_JS(void, DrawOneFrame, (), {
    const canvas = document.getElementById("canvas");
    const dpr = window.devicePixelRatio || 1;
    canvas.width = Math.round(window.innerWidth * dpr);
    canvas.height = Math.round(window.innerHeight * dpr);
    const ctx = canvas.getContext("2d", { alpha: false });
    ctx.fillStyle = "#295BB8";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    ctx.fillStyle = "#F48C25";
    ctx.fillRect(canvas.width / 4, canvas.height / 4, canvas.width / 2, canvas.width / 2);
    window.bareFirstFrameMs = performance.now();
});
// clang-format on

EM_BOOL OnFrame(double /*time*/, void* /*data*/) {
    DrawOneFrame();
    return EM_FALSE;  // one frame only
}

}  // namespace

int main() {
    emscripten_request_animation_frame(OnFrame, nullptr);
    return 0;
}
