// App: Quillbox's application object, and the way from the process entry to the run loop.
//
// App is a QBApplication (itself a ZRApplication) that adds only its constructor. Exactly one
// exists while the program runs: _NewAppInstance creates it, gives it its version data (6.0.1,
// final) and the menu bar, and registers it; the global accessor App() returns it from then on.
// The accessor shares the class's name: write `class App` where a declaration needs the type.
//
// Start-up (_Main), each step only when none before it raised:
//   1 the toolkit's exception hooks (timers, threads -> the unhandled-exception path)
//   2 _EarlyStartup: high-resolution drawing, _InitFileTypes, _NewAppInstance,
//     _ApplicationAddMenuHandlers
//   3 the run loop: Open (ZRApplication, then QBApplication), then _LateStartup
//     (_MakeDefaultView: the main window exists), then the desktop's documents and scripting
//     requests, until the application quits.
#pragma once

#include "app/AppServices.h"
#include "app/QBApplication.h"

class App : public QBApplication {
public:
    explicit App(AppServices services = AppServices());
};

// The application object; raises toolkit::NilObjectException before _NewAppInstance, and a
// RuntimeException when the registered application object is not an App.
class App &App();

// The whole program after the Qt application exists: start-up, run loop, end. Returns the exit code.
int _Main(AppServices services);
// The steps before the run loop.
void _EarlyStartup(AppServices services);
// Registers the clip file types (through services.initFileTypes).
void _InitFileTypes(const AppServices &services);
// Creates, configures and registers the application object.
void _NewAppInstance(AppServices services);
// Binds the application-level menu item names to App's handlers.
void _ApplicationAddMenuHandlers();
// The step the run loop takes after Open.
void _LateStartup();
// Makes sure the main window exists.
void _MakeDefaultView();

// Destroys the application object (the end of _Main; tests between runs).
void DiscardAppInstance();
// Starts the delivery of the desktop's documents and scripting requests to the application.
void StartApplicationEvents();
