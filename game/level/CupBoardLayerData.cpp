#include "level/CupBoardLayerData.h"

