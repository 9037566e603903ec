// Reads the chart: above its layer.
#pragma once
#include <vector>
#include "chart/layers.h"
#include "navdb/records.h"
