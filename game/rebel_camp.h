// The Rebel Camp: the hub of the game world, entered from the main menu.
#pragma once

// The camp menu. It never returns: the visit ends inside it, through the quit
// question or the kit.
[[noreturn]] void rebel_camp();
