# The layer graph: which layers each layer may include and link. Read by the build (link lines
# are checked as layers are added, and each layer sees only the include roots of the layers it
# links) and by CheckLayers.cmake (CTest resolves every include and checks the file it names).
# A layer may always use itself. A new layer is one more name in TORQLY_LAYERS and one line below.
set(TORQLY_LAYERS core engine platform framework config data analytics ads rules board shell bot app)

set(TORQLY_LAYER_ALLOW_core "")
set(TORQLY_LAYER_ALLOW_engine core)
set(TORQLY_LAYER_ALLOW_platform core engine)
set(TORQLY_LAYER_ALLOW_framework core engine platform)
set(TORQLY_LAYER_ALLOW_config core engine platform framework)
set(TORQLY_LAYER_ALLOW_data core engine platform framework config)
set(TORQLY_LAYER_ALLOW_analytics ${TORQLY_LAYER_ALLOW_data} data)
set(TORQLY_LAYER_ALLOW_ads ${TORQLY_LAYER_ALLOW_analytics} analytics)
# The rules hold no scene code; of the engine they use the data folder and the resource root.
set(TORQLY_LAYER_ALLOW_rules core engine platform framework config data)
set(TORQLY_LAYER_ALLOW_board core engine platform framework config data analytics ads rules)
set(TORQLY_LAYER_ALLOW_shell ${TORQLY_LAYER_ALLOW_board} board)
set(TORQLY_LAYER_ALLOW_bot ${TORQLY_LAYER_ALLOW_shell} shell)
set(TORQLY_LAYER_ALLOW_app ${TORQLY_LAYER_ALLOW_bot} bot)
