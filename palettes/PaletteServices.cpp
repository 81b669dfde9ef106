/*
 * Installs two callbacks on the services; showing builds the window on demand, closing asks
 * existing() and so builds none.
 */
#include "palettes/PaletteServices.h"

#include "palettes/PalletWindow.h"

namespace PaletteServices {

void install(AppServices &services)
{
    services.showPalette = [] { PalletWindow::instance().show(); };
    services.closePalette = [] {
        if (PalletWindow *window = PalletWindow::existing())
            window->Close();
    };
}

} // namespace PaletteServices
