#pragma once
// Everything the scene takes from the generated art.
#include "scene/art/AnimalArt.h"
#include "scene/art/AnimalLooks.h"
#include "scene/art/Materials.h"
#include "scene/art/Particles.h"
#include "scene/art/PropArt.h"
#include "scene/art/RiderArt.h"
#include "scene/art/Sounds.h"
#include "scene/art/Sprites.h"
#include "scene/art/UiPoses.h"
