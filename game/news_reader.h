// Today's and yesterday's news, read at the camp's D.
#pragma once

void view_news();
