#include "engine/content_types/EngineContentTypes.h"

namespace engine {

void RegisterEngineContentTypes() {
    RegisterRenderContentTypes();
    RegisterUiContentTypes();
    RegisterAudioContentTypes();
}

}  // namespace engine
