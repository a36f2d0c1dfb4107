#pragma once
// Everything a game module needs to register its types and load content.
#include "engine/content/AssetRef.h"
#include "engine/content/FieldTypes.h"
#include "engine/content/JsonPrefab.h"
#include "engine/content/Registry.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneSaver.h"
