// The program's one way of reporting: alert and the two questions stop the
// workers while their panel is up and resume the interrupted pass afterwards;
// failApp and canFailApp end the program through the "Fatal Error" panel.
// They show their panels through the process's toolkit (core/toolkit.h), so
// the engine reports without knowing which front end it runs under.
// Main thread only.
#pragma once
#include <string>

#include "core/message.h"

namespace alerts {

// Set once a fatal message has asked the program to quit.
inline bool QuitRequested = false;

void alert(const std::string& message);
// 1 when the second button was chosen, 0 for the first.
int ask(const std::string& message, const std::string& first, const std::string& second);
// 1, 0, -1 for the first, second, third button.
int ask3(const std::string& message, const std::string& first, const std::string& second,
         const std::string& third);
// Ends the program, asking nothing more.
void failApp(const std::string& message);
// Ends the program when there is a message (an empty one counts as none).
void canFailApp(const Message& message);

}  // namespace alerts
