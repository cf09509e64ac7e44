/*
 * scene_options.cpp: the one SceneOptions of the process; with none given
 * the settings byte decides alone.
 */
#include "scene/scene_options.h"

SceneOptions sceneOptions;
