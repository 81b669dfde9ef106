// FileMakerServices: plugs the FileMaker process model into the layers below it, which reach it
// through interfaces of their own:
//   - the application's start-up (AppServices): vexIniProperties, vexInitialiseCache,
//     vexInitWorkSpace, the listener for the companion plug-in's reports, and the start-up
//     activation of the running FileMakers (through FileMakerAutomation);
//   - the FileMaker automation (FileMakerAutomation) over the platform's Accessibility;
//   - the clipboard code (FileMakerLink): the context file's name as a clip's source window,
//     the focused application at each pasteboard read, and auto-paste;
//   - the FileMaker strings (QBXLAT): the current FileMaker's interface language, by which
//     FileMaker's windows are identified.
// The entry point calls install() on the services before it hands them to the start-up.
#pragma once

struct AppServices;

namespace FileMakerServices {

void install(AppServices &services);

} // namespace FileMakerServices
