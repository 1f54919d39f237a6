// The HPF (MINIMUF-style) and LUF models: one path, one date, one flux, one
// whole UT hour each. Pure single-precision arithmetic, step by step.
#pragma once

namespace quivora {

float HpfModel(float homeLat, float homeLon, float targetLat, float targetLon, float flux,
               float dayNumber, float utHour);

float LufModel(float homeLat, float homeLon, float targetLat, float targetLon, float month,
               float day, float utHour, float flux);

// The parts of the models that do not depend on the hour, worked out once for
// a path, a date and a flux. HpfAt and LufAt then give exactly the bits of
// HpfModel and LufModel (which are built on them); a forecast of many steps
// plans once and evaluates each hour.
struct HpfControlPoint {
  bool sunReaches = false;  // cos(phi + Y) above -0.26: a day length and ionisation
  float sr = 0.0f;          // sunrise and sunset, UT hours
  float ss = 0.0f;
  float g = 0.0f;           // day length, hours
  float m = 0.0f;           // time constant
  float b = 0.0f;           // cosine of the noon zenith angle
  float v = 0.0f;           // m pi / g
  float vv = 0.0f;          // 1 + v v
  float nightScale = 0.0f;  // b v (e^(-g/m) + 1)
  float z = 0.0f;           // the day value's floor
  float longDay = 0.0f;     // 1 - 0.1 e^((g - 24)/3)
  float latitudeFactor = 0.0f;
};

struct HpfPlan {
  float solar = 0.0f;       // 1 + flux/250
  float hemisphere = 0.0f;
  float m9 = 0.0f;          // hop term
  int points = 0;
  HpfControlPoint at[2];
};

HpfPlan PlanHpf(float homeLat, float homeLon, float targetLat, float targetLon, float flux,
                float dayNumber);
float HpfAt(const HpfPlan& plan, float utHour);

struct LufControlPoint {
  float g = 0.0f;  // day length (0: no day)
  float sr = 0.0f;
  float ss = 0.0f;
  float b = 0.0f;
  float night = 0.0f;  // the control point's LUF with the night absorption
};

struct LufPlan {
  float activity = 0.0f;  // 0.00544 flux + 3.4
  float q = 0.0f;         // slant factor
  LufControlPoint at[2];
};

LufPlan PlanLuf(float homeLat, float homeLon, float targetLat, float targetLon, float month,
                float day, float flux);
float LufAt(const LufPlan& plan, float utHour);

}  // namespace quivora
