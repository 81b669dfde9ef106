#include "filemaker/FileMakerModelLink.h"

#include "filemaker/FileMakerApp.h"
#include "filemaker/FileMakerFile.h"
#include "filemaker/VEX.h"

QString FileMakerModelLink::contextFileName()
{
    const std::shared_ptr<FileMakerApp> current = VEX::vexCurrentApp();
    return current && current->contextFile ? current->contextFile->name : QString();
}
