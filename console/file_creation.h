// The local tools' dialogue for a settings file that is not there yet: the
// warning, the question, and the file written on a yes.
#pragma once

#include <functional>
#include <string_view>

enum class Creation { created, refused, failed };

// Clears the screen, warns that `file` does not exist and asks whether to
// create it. N says that neither the tool nor `game` can be used without it;
// Y calls `create`, which writes the file and says whether that worked, and
// reports the outcome. Every ending waits for a key.
Creation offer_file_creation(std::string_view game, std::string_view file,
                             const std::function<bool()>& create);
