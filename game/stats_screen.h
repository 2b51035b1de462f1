// The caller's own pilot at a glance (the camp's V).
#pragma once

void show_stats();
