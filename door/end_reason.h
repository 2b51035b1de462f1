// Why the kit ends a call by itself (inside a key wait or a read of the
// line): the caller is gone, his time is used up, he was idle too long, or
// the sysop ended the call with his keys. Part of door.h's contract; a file
// of its own so that the kit's state can hold the program's end handler
// without including the operations.
#pragma once

enum class DoorEndReason { lost_carrier, time_limit, idle, sysop };
