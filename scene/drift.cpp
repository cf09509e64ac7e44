/*
 * drift.cpp: the drift phases and the square's placement.
 */
#include "scene/drift.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

void WrapPhase(double& phase) {
  if (phase >= kTwoPi) phase -= kTwoPi;
}

// A phase whose speed itself swings with the sine of its rate phase.
void AdvancePhase(double& phase, double ratePhase) {
  phase = ((std::sin(ratePhase) + 1) * 0.001 + phase) + 0.003;
  WrapPhase(phase);
}

}  // namespace

void StepDriftPhases(DriftPhases& phases) {
  phases.xRatePhase += 0.01;
  phases.yRatePhase += 0.00871;
  WrapPhase(phases.xRatePhase);
  WrapPhase(phases.yRatePhase);
  AdvancePhase(phases.xPhase, phases.xRatePhase);
  AdvancePhase(phases.yPhase, phases.yRatePhase);
}

POINT DriftPosition(const DriftPhases& phases, LONG width, LONG height, LONG squareSize) {
  const LONG freeX = width - squareSize;
  const LONG freeY = height - squareSize;
  // A screen smaller than the square gives negative free space, truncated toward zero.
  const double x = ((std::sin(phases.xPhase) + 1) * freeX) * 0.5;
  const double y = ((std::cos(phases.yPhase) + 1) * freeY) * 0.5;
  return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

RECT PreviewPlacement(LONG clientWidth, LONG clientHeight) {
  const LONG left = (clientWidth - clientHeight) / 2;  // C++ division truncates toward zero
  return {left, 0, left + clientHeight, clientHeight};
}
