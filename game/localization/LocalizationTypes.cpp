/*
 * Names the registration of LocalizedText, the label component that content can place.
 */
#include "game/localization/LocalizationTypes.h"

#include "engine/content/Registry.h"

namespace game {

void RegisterLocalizationTypes() { THRONG_USE(LocalizedText); }

}  // namespace game
