// Script commands around the screen capture:
//   wait-capture    waits (real time) until the capture files being written are done, then
//                   runs one frame, in which the capture's task takes the result up
//   kept            prints the path of the picture last kept (the preview's keep button) in
//                   this run, or "none"
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// As ExecuteUiCommand (app/script_ui.h): nullopt for a command not listed above.
std::optional<bool> ExecuteCaptureCommand(const std::vector<std::string>& words, std::ostream& out);

}  // namespace app
