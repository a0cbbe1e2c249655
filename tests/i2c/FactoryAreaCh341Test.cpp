// Serial numbers, MAC addresses and identification pages through an
// emulated CH341A.
#include "FactoryAreaWays.h"

TEST(FactoryAreas, ThroughTheCh341a) { FactoryAreasOverTheWay(true); }
