// The program's one way of reporting: alert and the two questions stop the
// workers while their panel is up and resume the interrupted pass afterwards;
// failApp and canFailApp end the program through the "Fatal Error" panel.
// They show their panels through the process's toolkit (core/toolkit.h), so
// the engine reports without knowing which front end it runs under.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "core/message.h"

namespace alerts {

// Set once a fatal message has asked the program to quit. From then on no
// worker is launched; a quit the user cancels must clear it to draw again.
inline bool QuitRequested = false;

// Modal panels up at the moment: these five and the controller's file
// panels. The toolkit keeps running timers and wakes inside a modal panel;
// while any is up the update step only re-arms, so the workers stay paused.
inline int32_t ModalPanelsUp = 0;
struct ModalPanel {
  ModalPanel() { ModalPanelsUp++; }
  ~ModalPanel() { ModalPanelsUp--; }
  ModalPanel(const ModalPanel&) = delete;
  ModalPanel& operator=(const ModalPanel&) = delete;
};

// The detail, when given, says which file, why and what to do.
void alert(const std::string& message, const std::string& detail = {});
// An alert with good news (a finished render): the information icon.
void inform(const std::string& message);
// 1 when the second button was chosen, 0 for the first.
int ask(const std::string& message, const std::string& first, const std::string& second);
// 1, 0, -1 for the first, second, third button.
int ask3(const std::string& message, const std::string& first, const std::string& second,
         const std::string& third);
// Ends the program, asking nothing more. Both fatal operations stop the
// workers for good and end a render in progress with the message as its
// failure (RenderFailure), its buffers freed.
void failApp(const std::string& message, const std::string& detail = {});
// Ends the program when there is a message (an empty one counts as none).
void canFailApp(const Message& message);

}  // namespace alerts
