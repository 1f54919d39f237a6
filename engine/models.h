// The HPF (MINIMUF-style) and LUF models: one path, one date, one flux, one
// whole UT hour each. Pure single-precision arithmetic, step by step.
#pragma once

namespace quivora {

float HpfModel(float homeLat, float homeLon, float targetLat, float targetLon, float flux,
               float dayNumber, float utHour);

float LufModel(float homeLat, float homeLon, float targetLat, float targetLon, float month,
               float day, float utHour, float flux);

}  // namespace quivora
