// Stand-ins for the base-arc transforms until the arc layout lands: no bending.
#pragma once
namespace filmco {
inline double BaseArcRad2 = 0.6582563689, BaseArcIncRad2 = 0.5796233689;
inline double baseArcHeight(double x) { return __builtin_sqrt(BaseArcRad2 - x * x) - 0.8333; }
inline double baseArcIncHeight(double x) { return __builtin_sqrt(BaseArcIncRad2 - x * x) - 0.8333; }
inline void wrapSplineAroundBaseArc(double[3], const double[3], double, double) {}
inline void wrapSplineAroundBaseArcInc(double[3], const double[3], double, double, double) {}
inline bool wrapLineAroundBaseArc(double&, double&, double&, double&, double&, double&, double,
                                  double, double, double, double&, double&) {
  return false;
}
inline bool wrapLineAroundBaseArcInc(double&, double&, double&, double&, double&, double&, double,
                                     double, double, double, double, double&, double&) {
  return false;
}
}  // namespace filmco
