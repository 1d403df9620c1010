// The online tests' fixture (the game's managers against our service on loopback), built into
// this program too.
#include "online/OnlineFixture.cpp"
