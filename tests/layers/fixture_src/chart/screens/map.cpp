#include "chart/layers.h"
#include "route/screens/editor.h"
