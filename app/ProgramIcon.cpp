#include "app/ProgramIcon.h"

QIcon ProgramIcon()
{
    Q_INIT_RESOURCE(app); // the resources of a static library must be registered by name
    QIcon artwork;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        artwork.addFile(QStringLiteral(":/app/icons/%1x%1/quillbox.png").arg(side), QSize(side, side));
    return artwork;
}
