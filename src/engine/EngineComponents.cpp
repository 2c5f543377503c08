/*
 * Fills ComponentRegistry with the engine's built-in component classes, each under its kTypeName
 * with a factory that default-constructs it. It must run before anything creates these components
 * by name.
 */
#include "engine/ComponentRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

// Each engine module registers its component classes here.
void RegisterEngineComponents() {
    // The order of these calls does not matter while the type names differ; a class missing from
    // the list can still be added to a node in code, but not created by name.
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasScaler>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<Text>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Rigidbody2D>();
    ComponentRegistry::Register<CircleCollider2D>();
    ComponentRegistry::Register<BoxCollider2D>();
    ComponentRegistry::Register<PolygonCollider2D>();
    ComponentRegistry::Register<HingeJoint2D>();
    ComponentRegistry::Register<AudioSource>();
    ComponentRegistry::Register<AudioListener>();
}

}  // namespace engine
