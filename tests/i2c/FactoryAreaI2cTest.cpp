// Serial numbers, MAC addresses and identification pages through an
// emulated Linux I2C adapter.
#include "FactoryAreaWays.h"

TEST(FactoryAreas, OverAnAdapter) { FactoryAreasOverTheWay(false); }
