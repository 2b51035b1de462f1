/*
 * Defines the one Visit object that the game's files share.
 */
#include "game/visit.h"

Visit visit;
