#pragma once
#include "navdb/reader.h"
