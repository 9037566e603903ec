#pragma once
#include "chart/layers.h"
