/*
 * Names each renderer kind in lowercase; a value outside the enumerators falls past the switch to
 * "none".
 */
#include "engine/render/Renderer.h"

namespace engine {

std::string_view ToString(RendererKind kind) {
    switch (kind) {
        case RendererKind::None:
            return "none";
        case RendererKind::Offscreen:
            return "offscreen";
        case RendererKind::Window:
            return "window";
    }
    return "none";
}

}  // namespace engine
