#pragma once
#include "engine/Component.h"

// The quit-the-app question: yes quits, no hides the question.
class quitApplication : public engine::Component {
public:
    static constexpr const char* kQuestion = "Do you want to quit the app?";

    void yesAction();
    void noAction();
};
