#pragma once
#include <string>

namespace engine {
class Node;
}

class ErrorPanelScript;
class InternetConnectionPopUp;

// Builds the connectivity panels under a screen's canvas, hidden until a component shows them:
//  - the connection pop-up "InternetConnPopUp/Box/Title|Message|ReconnectBtn";
//  - an error panel "<name>/Box/msgtext|CloseBtn" (the table screen's "ConnectionError", the log-in
//    screen's error panel).
// Both dim the screen below and swallow its taps while shown.
class ConnectionPopUpLayout {
public:
    static InternetConnectionPopUp& buildConnectionPopUp(engine::Node& canvas);
    static ErrorPanelScript& buildErrorPanel(engine::Node& canvas, const std::string& name = "ErrorPanel");
};
