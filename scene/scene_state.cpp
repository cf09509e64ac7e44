/*
 * scene_state.cpp: the one SceneState of the process, with its start values.
 */
#include "scene/scene_state.h"

SceneState sceneState;
