// Helpers shared by the benchmark files.
#pragma once

#include "toolkit/MessageBoxService.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A home of a benchmark's own: a new temporary folder, kept while the object lives, and the
// message-box double installed for as long, so nothing may wait for a click.
struct BenchHome {
    QTemporaryDir dir;
    std::unique_ptr<toolkit::MessageBoxServiceDouble::Guard> boxes = toolkit::MessageBoxServiceDouble::installNew();

    [[nodiscard]] QString path() const { return dir.path(); }
    // Points XDG_DATA_HOME at the folder, so the stores and the strings database live there.
    void useAsDataHome() const { qputenv("XDG_DATA_HOME", dir.path().toUtf8()); }
};

// The FileMaker XML of a ~10 MB script clip: scripts of 100 steps each (comments with entities,
// Set Variable steps with a calculation, End If), the size the program must handle.
inline QString makeScriptClipXml()
{
    QString xml;
    xml.reserve(11 * 1024 * 1024);
    xml += QStringLiteral("<fmxmlsnippet type=\"FMObjectList\">");
    int step = 0;
    for (int script = 0; xml.size() < 10 * 1024 * 1024; ++script) {
        xml += QStringLiteral("<Script includeInMenu=\"True\" runFullAccess=\"False\" id=\"%1\" name=\"Script %1\">").arg(script);
        for (int i = 0; i < 100; ++i, ++step) {
            switch (i % 3) {
            case 0:
                xml += QStringLiteral("<Step enable=\"True\" id=\"89\" name=\"# (comment)\"><Text>Comment %1 with &amp; and "
                                      "&lt;markup&gt;</Text></Step>")
                           .arg(step);
                break;
            case 1:
                xml += QStringLiteral("<Step enable=\"True\" id=\"141\" name=\"Set Variable\"><Value><Calculation><![CDATA[Let "
                                      "( [ a = %1 ; b = Get ( ScriptParameter ) ] ; If ( a < b ; \"x\" ; \"y\" ) )]]>"
                                      "</Calculation></Value><Name>$var%1</Name></Step>")
                           .arg(step);
                break;
            default:
                xml += QStringLiteral("<Step enable=\"True\" id=\"70\" name=\"End If\"></Step>");
                break;
            }
        }
        xml += QStringLiteral("</Script>");
    }
    xml += QStringLiteral("</fmxmlsnippet>");
    return xml;
}
