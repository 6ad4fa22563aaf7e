#include "GraphFixture.h"
