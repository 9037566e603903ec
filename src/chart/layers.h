// The chart's layer functions (one per layer, each true when interrupted)
// and what they share; the order and the dispatch are in chart_draw.cpp.
#pragma once

#include <string>

#include "chart/chart_draw.h"
#include "navdb/records.h"

namespace cw::chart {

using navdb::GeoPosition;
using platform::ByteReader;

bool drawGrid(const LayerInput& in);
bool drawGeography(const LayerInput& in);
bool drawCities(const LayerInput& in);
bool drawAirways(const LayerInput& in);
bool drawIntersections(const LayerInput& in);
bool drawNdbs(const LayerInput& in);
bool drawVors(const LayerInput& in);
bool drawControlledAirspace(const LayerInput& in);
bool drawUserWaypoints(const LayerInput& in);
bool drawSpecialUseAirspace(const LayerInput& in);
bool drawAirports(const LayerInput& in);

// A city's square: half-size 2 or 3 pixels, never above an airport's oval
// (a city is no landing place and must not hide one).
inline constexpr int kCityMarkHalfMax = 3;
int cityHalfSize(double span_deg);

// User waypoints' colour, which no other point symbol has.
inline constexpr int kUserWaypointColour = 5;

// The line style the airways are drawn with (defined on first use).
int airwayLineStyle();

// Under half a degree of latitude airports are drawn as their runways.
bool runwayDiagramsShown(const WindowCodes& w);

// An airport identifier as the chart labels it: "KSEA" -> " SEA".
std::string airportLabel(const std::string& ident);

// An airspace altitude limit as its label shows it ("%d", "NOTSP", ...).
std::string airspaceLimitText(int16_t v);

}  // namespace cw::chart
